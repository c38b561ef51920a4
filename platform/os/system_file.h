// A file opened for reading as a whole, on the system's own file services (the layer's own use):
// paths_posix.cpp and paths_win.cpp define it; paths.cpp reads and maps files with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "platform/os/paths.h"

namespace os {

class SystemFile {
 public:
  SystemFile() = default;
  SystemFile(const SystemFile&) = delete;
  SystemFile& operator=(const SystemFile&) = delete;
  ~SystemFile();

  // Opens a plain file of at most `maxBytes` bytes, never waiting on what is not a plain file,
  // and gives its size.
  ReadStatus Open(const std::filesystem::path& path, size_t maxBytes, size_t& size);
  // Reads up to `count` bytes: how many, 0 at the end, -1 on a failure.
  long long Read(char* into, size_t count);
  // Maps the first `size` bytes read-only; null on a failure. The mapping outlives the file.
  void* Map(size_t size);
  static void Unmap(void* mapping, size_t size);

 private:
  intptr_t handle_ = -1;  // a descriptor or a handle, -1 while not open
};

// Writes `bytes` to a new file `temporary`, flushes it to the disk and puts it in place of `path`
// in one step, the folder's entry flushed too: true once all of it has reached the disk.
bool PutFileInPlace(const std::filesystem::path& temporary, const std::filesystem::path& path, std::string_view bytes);
// The number of this process, which keeps two processes' temporary files apart.
unsigned long ProcessNumber();
// True when a process other than this one runs under `number`.
bool OtherProcessRuns(unsigned long number);

}  // namespace os
