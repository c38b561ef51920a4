// Host-folder paths.
//
// The module names every file by the host's backslash path relative to the host's folder
// ("Meridane\Varkel\VEK_Skarn.log"). On this system the host folder is a directory chosen by
// whoever runs the module (the stand-in host's --root, a test's fixture folder); os::HostPath
// turns a host path into a path under it. A name that comes from outside (a pilot entry, a
// file, a peer) is checked with os::IsSafeName before it becomes part of a path.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace os {

// Sets the host folder every host path is resolved under.
void SetHostRoot(const std::filesystem::path& root);
const std::filesystem::path& HostRoot();

// "Meridane\Varkel\x.val" -> <root>/Meridane/Varkel/x.val. Returns an empty path when the host
// path is absolute or climbs out of the host folder ("..", a drive letter, a leading slash).
std::filesystem::path HostPath(std::string_view hostPath);

// True when `name` can be one component of a path: 1 to `maxLength` letters, digits, blanks and
// the signs - _ . ( ) + , with no leading dot and no leading or trailing blank.
bool IsSafeName(std::string_view name, size_t maxLength = 64);

// Writes `bytes` to `path` through a temporary file in the same folder and a rename, so that
// a crash never leaves half a file. Returns false (and leaves the old file) on any failure.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Reads a whole file. Returns false when it is not a plain file or cannot be opened or read.
bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes);

}  // namespace os
