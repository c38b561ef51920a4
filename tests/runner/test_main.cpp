// The test programs' main: each test runs in a process of its own, forked from this one.
//
// The module keeps its state in module-level variables that only a fresh load sets, so a test
// must start from a process in which no other test has run. Starting the program once per test
// costs more than most tests do (the sanitized program is large, and the sanitizer's start and
// the test framework's set-up come with every start); forking the program once it is loaded and
// before any test has run gives each test the same fresh state for a fraction of that. Each
// child runs its one test, checks for leaks at its exit as a program of its own would, and hands
// its output back through a file; the parent prints a line per test, the whole output of a test
// that failed, and a closing count.
//
// The tests a run selects are those of --gtest_filter (or GTEST_FILTER) and, where ctest splits
// a long suite, of the shard GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX name. One selected test,
// --gtest_list_tests, repeats or shuffling run as the test framework alone runs them, in this
// process (a debugger runs the one test it is given); SKARN_TEST_IN_PROCESS=1 does the same for
// any selection.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// One pattern of a filter, with '*' for any text and '?' for one character.
bool GlobMatches(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool AnyPatternMatches(std::string_view patterns, std::string_view name) {
  while (true) {
    size_t colon = patterns.find(':');
    if (GlobMatches(patterns.substr(0, colon), name)) return true;
    if (colon == std::string_view::npos) return false;
    patterns.remove_prefix(colon + 1);
  }
}

// The test framework's filter: positive patterns, then '-' and negative ones.
bool FilterMatches(std::string_view filter, std::string_view name) {
  size_t dash = filter.find('-');
  std::string_view positive = filter.substr(0, dash);
  if (positive.empty()) positive = "*";
  if (!AnyPatternMatches(positive, name)) return false;
  return dash == std::string_view::npos || !AnyPatternMatches(filter.substr(dash + 1), name);
}

long EnvNumber(const char* name, long fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  return *end == '\0' ? value : fallback;
}

// The full names of the tests this run selects, in the order the framework declares them.
std::vector<std::string> SelectedTests() {
  const std::string filter = GTEST_FLAG_GET(filter);
  const bool alsoDisabled = GTEST_FLAG_GET(also_run_disabled_tests);
  const long shards = EnvNumber("GTEST_TOTAL_SHARDS", 1);
  const long shard = EnvNumber("GTEST_SHARD_INDEX", 0);
  std::vector<std::string> selected;
  long index = 0;
  const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
  for (int s = 0; s < unit.total_test_suite_count(); ++s) {
    const testing::TestSuite& suite = *unit.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const testing::TestInfo& test = *suite.GetTestInfo(t);
      std::string name = std::string(suite.name()) + "." + test.name();
      bool disabled = std::string_view(suite.name()).starts_with("DISABLED_") ||
                      std::string_view(test.name()).starts_with("DISABLED_");
      if ((disabled && !alsoDisabled) || !FilterMatches(filter, name)) continue;
      if (shards > 1 && index++ % shards != shard) continue;
      selected.push_back(std::move(name));
    }
  }
  return selected;
}

void CopyToStdout(FILE* file) {
  std::rewind(file);
  char buffer[8192];
  size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) std::fwrite(buffer, 1, count, stdout);
}

// Runs one test in a child process; returns whether it passed and prints its result.
bool RunInChild(const std::string& name) {
  FILE* output = std::tmpfile();
  if (output == nullptr) {
    std::perror("test runner: tmpfile");
    return false;
  }
  std::fflush(stdout);
  std::fflush(stderr);
  const auto started = std::chrono::steady_clock::now();
  pid_t child = fork();
  if (child < 0) {
    std::perror("test runner: fork");
    std::fclose(output);
    return false;
  }
  if (child == 0) {
    // A child whose runner is gone (ctest's time limit) goes with it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    dup2(fileno(output), STDOUT_FILENO);
    dup2(fileno(output), STDERR_FILENO);
    unsetenv("GTEST_TOTAL_SHARDS");
    unsetenv("GTEST_SHARD_INDEX");
    GTEST_FLAG_SET(filter, name);
    int result = RUN_ALL_TESTS();
    std::fflush(stdout);
    std::exit(result);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  const long ms = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - started).count());
  const bool passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!passed) {
    CopyToStdout(output);
    if (WIFSIGNALED(status)) {
      std::printf("[  FAILED  ] %s ended by signal %d (%s)\n", name.c_str(), WTERMSIG(status),
                  strsignal(WTERMSIG(status)));
    } else {
      std::printf("[  FAILED  ] %s (exit %d, %ld ms)\n", name.c_str(), WEXITSTATUS(status), ms);
    }
  } else {
    std::printf("[       OK ] %s (%ld ms)\n", name.c_str(), ms);
  }
  std::fclose(output);
  return passed;
}

// The leak checker of each child reads which library made an allocation that it may leave out
// (platform/sanitizer/leak_suppressions.cpp); on its way it symbolizes the allocator's own frame,
// and the first symbolization in a process reads the sanitizer library's debug information. Done
// once here, before the children are forked, every child finds it read.
void PrepareSymbolizer() {
#if defined(__SANITIZE_ADDRESS__)
  char text[256];
  void* (*allocate)(size_t) = &std::malloc;
  __sanitizer_symbolize_pc(reinterpret_cast<void*>(allocate), "%p %F %L", text, sizeof text);
#endif
}

bool RunsInThisProcess(size_t selected) {
  return selected <= 1 || GTEST_FLAG_GET(list_tests) || GTEST_FLAG_GET(repeat) != 1 ||
         GTEST_FLAG_GET(shuffle) || EnvNumber("SKARN_TEST_IN_PROCESS", 0) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const std::vector<std::string> tests = SelectedTests();
  if (RunsInThisProcess(tests.size())) return RUN_ALL_TESTS();

  PrepareSymbolizer();
  std::vector<const std::string*> failed;
  for (const std::string& name : tests) {
    if (!RunInChild(name)) failed.push_back(&name);
  }
  for (const std::string* name : failed) std::printf("[  FAILED  ] %s\n", name->c_str());
  std::printf("%zu passed, %zu failed\n", tests.size() - failed.size(), failed.size());
  return failed.empty() ? 0 : 1;
}
