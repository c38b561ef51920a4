// The pilot script reader and runner.
#include "host/script.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "host/input_file.h"

namespace simhost {

namespace {

// A key event's value is a 32-bit unsigned word: a whole number from 0 to 4294967295.
bool IsKeyEventValue(double value) {
  return value >= 0.0 && value <= 4294967295.0 && std::trunc(value) == value;
}

// Reads one action; false when the line is not one of the shapes above, or a value is not a
// finite number.
bool ParseLine(const std::string& line, ScriptAction& action) {
  std::istringstream in(line);
  in.imbue(std::locale::classic());
  std::string kind;
  if (!(in >> action.frame >> kind) || action.frame < 1) return false;
  if (kind == "command") {
    action.kind = ScriptAction::Kind::Command;
    action.value = 1;  // a left click unless said otherwise
    if (!(in >> action.id)) return false;
    in >> action.value;
    in.clear();
  } else if (kind == "token") {
    action.kind = ScriptAction::Kind::Token;
    if (!(in >> action.id >> action.value)) return false;
  } else if (kind == "var") {
    action.kind = ScriptAction::Kind::Var;
    if (!(in >> action.name >> action.value)) return false;
  } else if (kind == "key") {
    action.kind = ScriptAction::Kind::Key;
    if (!(in >> action.id >> action.value) || !IsKeyEventValue(action.value)) return false;
  } else if (kind == "show" || kind == "hide") {
    action.kind = kind == "show" ? ScriptAction::Kind::Show : ScriptAction::Kind::Hide;
    if (!(in >> action.id)) return false;
  } else {
    return false;
  }
  std::string rest;
  return !(in >> rest) && std::isfinite(action.value);
}

}  // namespace

bool ReadScript(const std::filesystem::path& file, std::vector<ScriptAction>& actions, std::string& error) {
  std::string bytes;
  if (!ReadInputFile(file, "pilot script", kScriptBytesMax, bytes, error)) return false;
  std::istringstream in(bytes);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string text = line.substr(0, line.find('#'));
    if (text.find_first_not_of(" \t") == std::string::npos) continue;
    ScriptAction action;
    if (!ParseLine(text, action)) {
      error = file.string() + ":" + std::to_string(number) + ": cannot read \"" + line + "\"";
      return false;
    }
    actions.push_back(action);
  }
  std::stable_sort(actions.begin(), actions.end(),
                   [](const ScriptAction& a, const ScriptAction& b) { return a.frame < b.frame; });
  return true;
}

void ApplyScriptAction(Host& host, const ScriptAction& action) {
  switch (action.kind) {
    case ScriptAction::Kind::Command:
      host.SetNamedVar("XMLIF_mouse_cmd", action.id);
      host.SetNamedVar("pCXMLIF_mouse_flag", action.value);
      break;
    case ScriptAction::Kind::Token:
      host.SetToken(action.id, action.value);
      break;
    case ScriptAction::Kind::Var:
      host.SetNamedVar(action.name, action.value);
      break;
    case ScriptAction::Kind::Show:
      host.ShowWindow(action.id);
      break;
    case ScriptAction::Kind::Hide:
      host.HideWindow(action.id);
      break;
    case ScriptAction::Kind::Key:
      host.PressKeyEvent(action.id, static_cast<uint32_t>(action.value));
      break;
  }
}

void RunScripted(Host& host, const std::vector<ScriptAction>& actions, int64_t frames) {
  size_t next = 0;
  for (int64_t frame = 1; frame <= frames; ++frame) {
    while (next < actions.size() && actions[next].frame <= frame) ApplyScriptAction(host, actions[next++]);
    host.RunFrame();
  }
}

}  // namespace simhost
