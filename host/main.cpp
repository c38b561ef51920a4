// simhost: the stand-in host as a program.
//
//   simhost --root DIR [--panel FILE] [--script FILE] [--module LIB] [--frames N] [--out DIR]
//           [--csv FILE] [--fps N] [--realtime]
//
// Runs the gauge module on the host folder DIR (the module resolves its files under it, as it
// would under the simulator's folder): loads the module, reads the panel configuration
// (default DIR/panel/panel.cfg), starts the module, runs N frames (default 300) with the
// pilot's actions of the script (host/script.h) before their frames, writes what
// the displays and the shown windows look like to --out (default DIR/out), and at each of the
// script's `pictures` lines to a sub-folder of it, and stops the module.
// When the script flies the flight model, --csv FILE records the flight a line a frame (time,
// attitude, speeds, position, surface commands, throttle, N1).
// The module's log is DIR/Meridane/Varkel/VEK_Skarn.log. The module's clock moves with the
// frames, 18 a second (--fps N), so a run is the same however fast the machine is; --realtime
// also holds each frame to its moment on the wall clock, so that two linked hosts keep pace.
//
// A set-up that cannot run as the simulator would run it ends with a message and exit code 1: a
// module that cannot be loaded or whose records are incomplete, a panel configuration that is
// missing or broken (a line that cannot be read, a key or ident given twice, a module that is
// not there, a gauge the module does not export), a pilot script that cannot be read, or a run
// in which no gauge was installed at all.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <locale>
#include <string>

#include "host/host.h"
#include "host/script.h"

#ifndef SKARN_DEFAULT_MODULE
#define SKARN_DEFAULT_MODULE "libVEK_Skarn.so"
#endif
#ifndef SKARN_DEFAULT_ROOT
#define SKARN_DEFAULT_ROOT "."
#endif

namespace {

struct Options {
  std::filesystem::path root = SKARN_DEFAULT_ROOT;
  std::filesystem::path panel;
  std::filesystem::path script;
  std::filesystem::path module = SKARN_DEFAULT_MODULE;
  std::filesystem::path out;
  std::filesystem::path csv;
  int frames = 300;
  int framesPerSecond = 18;
  bool realTime = false;
};

void Usage() {
  std::fprintf(stderr,
               "usage: simhost --root DIR [--panel FILE] [--script FILE] [--module LIB] [--frames N] "
               "[--out DIR] [--csv FILE] [--fps N] [--realtime]\n");
}

// An option's whole number from `lowest` to `highest`; false, with the message, for anything else.
bool ReadWhole(const std::string& option, const std::string& value, long lowest, long highest, int& out) {
  char* end = nullptr;
  long number = std::strtol(value.c_str(), &end, 10);
  if (end == value.c_str() || *end != 0 || number < lowest || number > highest) {
    std::fprintf(stderr, "simhost: %s takes a whole number from %ld to %ld\n", option.c_str(), lowest, highest);
    return false;
  }
  out = static_cast<int>(number);
  return true;
}

bool ParseArguments(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument == "--help" || argument == "-h") return false;
    if (argument == "--realtime") {
      options.realTime = true;
      continue;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "simhost: %s needs a value\n", argument.c_str());
      return false;
    }
    std::string value = argv[++i];
    if (argument == "--root") {
      options.root = value;
    } else if (argument == "--panel") {
      options.panel = value;
    } else if (argument == "--script") {
      options.script = value;
    } else if (argument == "--module") {
      options.module = value;
    } else if (argument == "--out") {
      options.out = value;
    } else if (argument == "--csv") {
      options.csv = value;
    } else if (argument == "--frames") {
      if (!ReadWhole(argument, value, 0, 10000000, options.frames)) return false;
    } else if (argument == "--fps") {
      if (!ReadWhole(argument, value, 1, 1000, options.framesPerSecond)) return false;
    } else {
      std::fprintf(stderr, "simhost: unknown option %s\n", argument.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseArguments(argc, argv, options)) {
    Usage();
    return 2;
  }
  std::error_code error;
  std::filesystem::path root = std::filesystem::absolute(options.root, error);
  if (error || !std::filesystem::is_directory(root, error)) {
    std::fprintf(stderr, "simhost: host folder %s not found\n", options.root.string().c_str());
    return 1;
  }
  std::filesystem::path panel = options.panel.empty() ? root / "panel" / "panel.cfg" : std::filesystem::absolute(options.panel);
  // A bare library name is left to the loader's search, as dlopen does.
  std::filesystem::path module = options.module.has_parent_path() ? std::filesystem::absolute(options.module) : options.module;
  std::filesystem::path script = options.script.empty() ? std::filesystem::path() : std::filesystem::absolute(options.script);
  std::filesystem::path out = options.out.empty() ? root / "out" : std::filesystem::absolute(options.out);
  std::filesystem::path csvPath = options.csv.empty() ? std::filesystem::path() : std::filesystem::absolute(options.csv);

  // The module names its files relative to the simulator's folder, which is where it runs.
  std::filesystem::current_path(root, error);
  if (error) {
    std::fprintf(stderr, "simhost: cannot enter %s\n", root.string().c_str());
    return 1;
  }

  std::string message;
  std::vector<simhost::ScriptAction> actions;
  if (!script.empty() && !simhost::ReadScript(script, actions, message)) {
    std::fprintf(stderr, "simhost: %s\n", message.c_str());
    return 1;
  }
  std::ofstream csv;
  if (!csvPath.empty()) {
    csv.open(csvPath, std::ios::binary | std::ios::trunc);
    if (!csv) {
      std::fprintf(stderr, "simhost: cannot write %s\n", csvPath.string().c_str());
      return 1;
    }
    csv.imbue(std::locale::classic());
  }
  simhost::Host host;
  host.SetFramesPerSecond(options.framesPerSecond);
  if (!host.LoadModule(module, message) || !host.LoadPanel(panel, message) || !host.Start(message)) {
    std::fprintf(stderr, "simhost: %s\n", message.c_str());
    return 1;
  }
  simhost::RunScripted(host, actions, options.frames, csvPath.empty() ? nullptr : &csv, options.realTime, out);
  if (host.GaugesInstalled() == 0) {
    host.Stop();
    std::fprintf(stderr, "simhost: no gauge was installed: no window of %s that places a gauge of %s was shown\n",
                 panel.string().c_str(), host.ModuleName().c_str());
    return 1;
  }
  int snapshots = host.WriteSnapshots(out);
  host.Stop();
  if (!csvPath.empty() && !csv.flush()) {
    std::fprintf(stderr, "simhost: cannot write %s\n", csvPath.string().c_str());
    return 1;
  }
  std::printf("simhost: %lld frames run; %d pictures in %s; log %s\n",
              static_cast<long long>(host.FrameCount()), snapshots, out.string().c_str(),
              (root / "Meridane" / "Varkel" / "VEK_Skarn.log").string().c_str());
  return 0;
}
