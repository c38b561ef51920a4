// simhost's pilot script, read from a file as simhost reads its --script. A script that is taken
// holds only actions the host can apply: frames from 1 on in order, finite values, key event
// values that are 32-bit words, a named variable for every variable action; a refused script
// says why.
#include <cmath>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "host/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteHostFile("panel/pilot.script", fuzz::Text(data, size));
  std::vector<simhost::ScriptAction> actions;
  std::string error;
  if (!simhost::ReadScript(fuzz::HostFolder() / "panel/pilot.script", actions, error)) {
    fuzz::Check(!error.empty(), "a refused script says why");
    return 0;
  }
  int64_t previous = 1;
  for (const simhost::ScriptAction& action : actions) {
    fuzz::Check(action.frame >= previous, "actions come in frame order from frame 1");
    previous = action.frame;
    fuzz::Check(std::isfinite(action.value), "an action's value is finite");
    if (action.kind == simhost::ScriptAction::Kind::Key) {
      fuzz::Check(action.value >= 0.0 && action.value <= 4294967295.0 && std::trunc(action.value) == action.value,
                  "a key event value is a 32-bit word");
    }
    if (action.kind == simhost::ScriptAction::Kind::Var) fuzz::Check(!action.name.empty(), "a variable is named");
  }
  return 0;
}
