// The files the stand-in host is given (its panel configuration, a pilot script), read through
// the one guard every file read goes through.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace simhost {

// Reads `file` whole, at most `maxBytes`; false with `error` set to "<what> <file> not found" or
// "<what> <file>: <why>" (a folder, a pipe, larger than the limit, unreadable).
bool ReadInputFile(const std::filesystem::path& file, const char* what, size_t maxBytes, std::string& text,
                   std::string& error);

}  // namespace simhost
