// quenloft-cli as a user runs it: wrong arguments end at once with what was wrong and the
// usage; right ones print the plane type's weight and balance.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/wait.h>

namespace {

// The program beside this test's folder in the build tree.
std::filesystem::path CliProgram() {
  return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "config" /
         "quenloft-cli";
}

struct CliRun {
  int status = -1;   // exit status; 124 when the time limit ended it
  std::string output;
};

// Runs the program with `arguments` (shell words), standard error with the output, for at
// most 30 seconds.
CliRun RunCli(const std::string& arguments) {
  std::string command = "timeout 30 '" + CliProgram().string() + "' " + arguments + " 2>&1";
  CliRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> buffer;
  size_t got = 0;
  while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.output.append(buffer.data(), got);
  int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

const std::string kSamples = "'" SKARN_SOURCE_DIR "/data/quenloft'";

}  // namespace

TEST(QuenloftCli, WrongArgumentsEndWithWhatWasWrongAndTheUsage) {
  ASSERT_TRUE(std::filesystem::exists(CliProgram())) << CliProgram();
  struct Case {
    std::string arguments;
    const char* says;
  };
  const Case kCases[] = {
      {"--dir " + kSamples + " --random 99999999999", "--random takes a whole number from 0 to 10000"},
      {"--dir " + kSamples + " --random 10001", "--random takes"},
      {"--dir " + kSamples + " --random -1", "--random takes"},
      {"--dir " + kSamples + " --random 5x", "--random takes"},
      {"--dir " + kSamples + " --random", "--random needs a value"},
      {"--dir " + kSamples + " --plane 4", "--plane takes 0, 1, 2 or 3"},
      {"--dir " + kSamples + " --plane 4294967297", "--plane takes"},
      {"--dir " + kSamples + " --plane ''", "--plane takes"},
      {"--dir " + kSamples + " --unit KG", "--unit takes lbs or kg"},
      {"--dir /nonexistent/quenloft", "is not a folder"},
      {"--verbose", "unknown argument '--verbose'"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.arguments);
    CliRun run = RunCli(c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("usage: quenloft-cli"), std::string::npos);
    EXPECT_EQ(run.output.find("Plane type"), std::string::npos);
  }
}

TEST(QuenloftCli, TheLargestRandomLoadNumberEndsWithTheWeightAndBalance) {
  CliRun run = RunCli("--dir " + kSamples + " --plane 2 --unit lbs --random 10000");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Plane type 2: Tolk 100 (short body)"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Load: random"), std::string::npos);
  EXPECT_NE(run.output.find("Zero-fuel weight"), std::string::npos);
}
