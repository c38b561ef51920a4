// The system's file services on POSIX: open without waiting, fstat, read, mmap, rename.
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/os/system_file.h"

namespace os {

SystemFile::~SystemFile() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

ReadStatus SystemFile::Open(const std::filesystem::path& path, size_t maxBytes, size_t& size) {
  if (path.empty()) return ReadStatus::Missing;
  // Opened without waiting, then asked what it is: a pipe with no writer would otherwise keep
  // the host waiting in open(), and a folder opens as something that reads nothing.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Failed;
  handle_ = fd;
  struct stat info {};
  if (::fstat(fd, &info) != 0) return ReadStatus::Failed;
  if (!S_ISREG(info.st_mode)) return ReadStatus::NotPlainFile;
  if (info.st_size < 0 || static_cast<uintmax_t>(info.st_size) > maxBytes) return ReadStatus::TooLarge;
  size = static_cast<size_t>(info.st_size);
  return ReadStatus::Ok;
}

long long SystemFile::Read(char* into, size_t count) {
  for (;;) {
    const ssize_t n = ::read(static_cast<int>(handle_), into, count);
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
}

void* SystemFile::Map(size_t size) {
  void* mapping = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, static_cast<int>(handle_), 0);
  return mapping == MAP_FAILED ? nullptr : mapping;
}

void SystemFile::Unmap(void* mapping, size_t size) { ::munmap(mapping, size); }

std::FILE* OpenStream(const std::filesystem::path& path, const char* mode) { return std::fopen(path.c_str(), mode); }

void AdviseHugePages(void* start, size_t bytes) { ::madvise(start, bytes, MADV_HUGEPAGE); }

unsigned long ProcessNumber() { return static_cast<unsigned long>(::getpid()); }

bool PutFileInPlace(const std::filesystem::path& temporary, const std::filesystem::path& path, std::string_view bytes) {
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      out.close();
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    return false;
  }
  return true;
}

}  // namespace os
