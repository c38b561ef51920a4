// The module file the stand-in host is asked to load, checked before the system's loader maps
// it. The loader trusts a shared library's program headers: a file cut short (a copy that
// stopped, a full disk) still maps, and the first touch of a segment past the file's end kills
// the host with SIGBUS and no word of why. So the host reads the headers first and refuses a
// file that does not hold every segment they ask for, saying which one and where the file ends.
#pragma once

#include <filesystem>
#include <string>

namespace simhost {

// The largest module file the host reads the headers of (a debug build with sanitizers is
// tens of megabytes).
inline constexpr size_t kModuleFileBytesMax = size_t{1} << 30;

// True when `file` is a shared library of this host's word size and byte order whose program
// headers, and every segment they describe, lie within the file. Otherwise false with `error`
// set to "module file <file>: <why>" (not found, not an ELF file, cut short: which
// segment needs bytes up to where, and where the file ends).
bool CheckModuleFile(const std::filesystem::path& file, std::string& error);

}  // namespace simhost
