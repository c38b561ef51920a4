// Host-folder paths.
//
// The module names every file by the host's backslash path relative to the host's folder
// ("Meridane\Varkel\VEK_Skarn.log"). On this system the host folder is a directory chosen by
// whoever runs the module (the stand-in host's --root, a test's fixture folder); os::HostPath
// turns a host path into a path under it. A name that comes from outside (a pilot entry, a
// file, a peer) is checked with os::IsSafeName before it becomes part of a path.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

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

// Writes `bytes` to `path` through a temporary file in the same folder ("<file>.tmp<pid>") and a
// rename, so that a crash never leaves half a file. The temporary file's bytes reach the disk
// before the rename and the folder's entry after it, so that once it has returned true a power
// loss leaves the new file whole, never an empty one. Returns false (and leaves the old file, and
// no temporary) on any failure.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Removes from `folder` the temporary files that WriteFileAtomically leaves when its process ends
// between writing and renaming: "<file>.tmp<pid>" of a process that no longer runs, or of this
// one (which asks when it has no write under way). With `fileSuffix` only the temporaries of
// files whose name ends so (".PLN"). Returns the names removed; a missing folder has none.
std::vector<std::string> RemoveStaleTemporaries(const std::filesystem::path& folder, std::string_view fileSuffix = {});

// What became of a whole-file read. Every file a program of this project reads goes through
// ReadWholeFile or MapWholeFile, so that a folder, a pipe or a device at a file's path is refused, never waited
// on, and no file larger than its reader expects is taken into memory.
enum class ReadStatus {
  Ok,
  Missing,       // nothing at the path, or the path is empty
  NotPlainFile,  // a folder, a pipe, a device, a socket
  TooLarge,      // more than the reader's cap
  Failed,        // it could not be opened or read
};

// A few words for a log line or a message: "not a plain file", "larger than its limit", ...
const char* ReadStatusText(ReadStatus status);

// Reads a whole plain file of at most `maxBytes` bytes into `bytes`, which a failure leaves as
// it was.
ReadStatus ReadWholeFile(const std::filesystem::path& path, std::string& bytes, size_t maxBytes);

// The bytes of a whole file, mapped read-only from the file (MapWholeFile) or held in memory.
// A mapping copies nothing: its pages come from the system's file cache as they are first read,
// so a large database costs no more at start than the parts of it that are looked at. The
// mapping stays valid when the file is replaced (renamed over or removed); a file cut short in
// place while it is mapped is not supported (reading past its new end faults). On Windows a
// mapped file can be neither replaced nor removed: a save over it is refused. Move-only.
class FileImage {
 public:
  FileImage() = default;
  explicit FileImage(std::string bytes);
  FileImage(FileImage&& other) noexcept;
  FileImage& operator=(FileImage&& other) noexcept;
  FileImage(const FileImage&) = delete;
  FileImage& operator=(const FileImage&) = delete;
  ~FileImage();

  const char* data() const { return mapping_ != nullptr ? static_cast<const char*>(mapping_) : owned_.data(); }
  size_t size() const { return mapping_ != nullptr ? mappedSize_ : owned_.size(); }
  bool empty() const { return size() == 0; }
  std::string_view view() const { return {data(), size()}; }
  // Unmaps or frees the bytes.
  void clear();

 private:
  friend ReadStatus MapWholeFile(const std::filesystem::path& path, FileImage& image, size_t maxBytes);
  void* mapping_ = nullptr;
  size_t mappedSize_ = 0;
  std::string owned_;
};

// Maps a whole plain file of at most `maxBytes` bytes into `image`, with the checks of
// ReadWholeFile; a failure leaves `image` as it was.
ReadStatus MapWholeFile(const std::filesystem::path& path, FileImage& image, size_t maxBytes);

// Opens a file with the C library's stream (fopen's modes: "w" for writing text); null when it
// cannot be opened. On Windows, text mode writes a line end as CR LF, as the system's programs
// expect, and the path's characters are taken as they are (the wide-character form).
std::FILE* OpenStream(const std::filesystem::path& path, const char* mode);

// Asks the system to back the whole 2 MiB pages of [start, start + bytes) with huge pages, so
// that a large table is first touched in a few page faults; a hint, which Windows has no use
// for (its large pages are a privilege of their own).
void AdviseHugePages(void* start, size_t bytes);

}  // namespace os
