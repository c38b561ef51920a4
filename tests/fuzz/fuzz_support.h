// What every fuzz target shares: a host folder of its own for the files a reader takes by path,
// the input cut into the several files one reader reads together, and the check that ends a run
// when a reader breaks one of its own promises.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// The byte that separates the files of an input that holds several (ASCII record separator):
// "airports<RS>navaids<RS>waypoints<RS>ats".
inline constexpr char kFileSeparator = '\x1E';

// The input as text.
std::string_view Text(const uint8_t* data, size_t size);

// The parts of an input between separators, at most `count` (the last takes the rest, separators
// and all); an input with fewer separators gives fewer parts.
std::vector<std::string_view> Split(std::string_view input, size_t count);

// A temporary host folder made once for the process and removed at its end; os::SetHostRoot
// points at it, with "Meridane\Varkel" and "Meridane\NavData" in place.
const std::filesystem::path& HostFolder();
// Writes a file under the host folder ("Meridane/NavData/airports.txt"), folders made as needed.
void WriteHostFile(const std::string& relative, std::string_view bytes);
// Removes a file or folder under the host folder, if it is there.
void RemoveHostFile(const std::string& relative);
// The bytes of a file under the host folder; empty when it is missing.
std::string ReadHostFile(const std::string& relative);
// Copies a folder of the source tree (data/...) into the host folder.
void CopySourceFolder(const std::string& sourceRelative, const std::string& hostRelative);

// Ends the run with the broken promise when `condition` is false; libFuzzer keeps the input.
void Check(bool condition, const char* promise);

}  // namespace fuzz

// Every target's entry, called by libFuzzer with one input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
