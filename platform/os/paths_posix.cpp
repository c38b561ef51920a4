// The system's file services on POSIX: open without waiting, fstat, read, mmap, rename.
#include <cerrno>
#include <csignal>
#include <fcntl.h>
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

namespace {

// Writes all of `bytes` to `fd`, through short writes and interruptions.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Flushes a folder's entries to the disk. A file system that cannot sync a folder (EINVAL) has
// nothing to flush there.
bool SyncFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool synced = ::fsync(fd) == 0 || errno == EINVAL;
  ::close(fd);
  return synced;
}

}  // namespace

bool OtherProcessRuns(unsigned long number) {
  const auto pid = static_cast<pid_t>(number);
  if (pid == ::getpid()) return false;
  return ::kill(pid, 0) == 0 || errno == EPERM;  // one we may not signal runs too
}

bool PutFileInPlace(const std::filesystem::path& temporary, const std::filesystem::path& path, std::string_view bytes) {
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return false;
  bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  written = ::close(fd) == 0 && written;
  std::error_code error;
  if (written) std::filesystem::rename(temporary, path, error);
  if (!written || error) {
    std::filesystem::remove(temporary, error);
    return false;
  }
  return SyncFolder(path.parent_path());
}

}  // namespace os
