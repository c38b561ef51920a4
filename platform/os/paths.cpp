// Host-folder paths and the whole-file helpers every loader and saver uses.
#include "platform/os/paths.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <limits>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <fstream>
#include <utility>
#include <unistd.h>

namespace os {

namespace {
std::filesystem::path gHostRoot = ".";
}

void SetHostRoot(const std::filesystem::path& root) { gHostRoot = root; }

const std::filesystem::path& HostRoot() { return gHostRoot; }

std::filesystem::path HostPath(std::string_view hostPath) {
  if (hostPath.empty()) return {};
  if (hostPath.front() == '\\' || hostPath.front() == '/') return {};
  if (hostPath.size() >= 2 && hostPath[1] == ':') return {};

  std::filesystem::path result = gHostRoot;
  size_t start = 0;
  while (start <= hostPath.size()) {
    size_t end = hostPath.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = hostPath.size();
    std::string_view part = hostPath.substr(start, end - start);
    if (part == "..") return {};
    if (!part.empty() && part != ".") result /= std::string(part);
    start = end + 1;
  }
  return result;
}

bool IsSafeName(std::string_view name, size_t maxLength) {
  if (name.empty() || name.size() > maxLength) return false;
  if (name.front() == '.' || name.front() == ' ' || name.back() == ' ') return false;
  for (char c : name) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == ' ' || c == '-' || c == '_' || c == '.' || c == '(' || c == ')' || c == '+' ||
              c == ',';
    if (!ok) return false;
  }
  return true;
}

namespace {

constexpr std::string_view kTemporaryMark = ".tmp";
constexpr size_t kPidDigitsMax = 10;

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

// The process id of a temporary file's name "<file>.tmp<pid>", or 0 when it is not one.
pid_t TemporaryWriter(std::string_view name) {
  size_t mark = name.rfind(kTemporaryMark);
  if (mark == std::string_view::npos || mark == 0) return 0;
  std::string_view digits = name.substr(mark + kTemporaryMark.size());
  if (digits.empty() || digits.size() > kPidDigitsMax) return 0;
  long long pid = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    pid = pid * 10 + (c - '0');
  }
  return pid > 0 && pid <= std::numeric_limits<pid_t>::max() ? static_cast<pid_t>(pid) : 0;
}

// True when a process other than this one runs under `pid` (one we may not signal runs too).
bool OtherProcessRuns(pid_t pid) {
  if (pid == ::getpid()) return false;
  return ::kill(pid, 0) == 0 || errno == EPERM;
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::path temporary = path;
  temporary += std::string(kTemporaryMark) + std::to_string(::getpid());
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

std::vector<std::string> RemoveStaleTemporaries(const std::filesystem::path& folder, std::string_view fileSuffix) {
  std::vector<std::string> removed;
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) return removed;
  for (const std::filesystem::directory_entry& entry : entries) {
    std::string name = entry.path().filename().string();
    pid_t writer = TemporaryWriter(name);
    if (writer == 0 || !entry.is_regular_file(error) || OtherProcessRuns(writer)) continue;
    std::string_view file = std::string_view(name).substr(0, name.rfind(kTemporaryMark));
    if (!file.ends_with(fileSuffix)) continue;
    if (std::filesystem::remove(entry.path(), error)) removed.push_back(name);
  }
  return removed;
}

const char* ReadStatusText(ReadStatus status) {
  switch (status) {
    case ReadStatus::Ok: return "read";
    case ReadStatus::Missing: return "missing";
    case ReadStatus::NotPlainFile: return "not a plain file";
    case ReadStatus::TooLarge: return "larger than its limit";
    case ReadStatus::Failed: return "unreadable";
  }
  return "unreadable";
}

namespace {

// An open file descriptor, closed with its holder.
struct OpenFile {
  int fd = -1;
  OpenFile() = default;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
};

// Opens a plain file of at most `maxBytes` bytes for reading as a whole and gives its size.
ReadStatus OpenWholeFile(const std::filesystem::path& path, size_t maxBytes, OpenFile& file, size_t& size) {
  if (path.empty()) return ReadStatus::Missing;
  // Opened without waiting, then asked what it is: a pipe with no writer would otherwise keep
  // the host waiting in open(), and a folder opens as something that reads nothing.
  file.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (file.fd < 0) return errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Failed;
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) return ReadStatus::Failed;
  if (!S_ISREG(info.st_mode)) return ReadStatus::NotPlainFile;
  if (info.st_size < 0 || static_cast<uintmax_t>(info.st_size) > maxBytes) return ReadStatus::TooLarge;
  size = static_cast<size_t>(info.st_size);
  return ReadStatus::Ok;
}

}  // namespace

ReadStatus ReadWholeFile(const std::filesystem::path& path, std::string& bytes, size_t maxBytes) {
  OpenFile file;
  size_t size = 0;
  if (const ReadStatus status = OpenWholeFile(path, maxBytes, file, size); status != ReadStatus::Ok) return status;
  std::string read(size, '\0');
  size_t done = 0;
  while (done < read.size()) {
    ssize_t n = ::read(file.fd, read.data() + done, read.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ReadStatus::Failed;
    if (n == 0) break;  // the file shrank while it was read: keep what is there
    done += static_cast<size_t>(n);
  }
  // A file that grew while it was read is taken as far as its size said, never past the cap.
  read.resize(done);
  bytes = std::move(read);
  return ReadStatus::Ok;
}

// ---------------------------------------------------------------------------------------------
// File images
// ---------------------------------------------------------------------------------------------

FileImage::FileImage(std::string bytes) : owned_(std::move(bytes)) {}

FileImage::FileImage(FileImage&& other) noexcept
    : mapping_(std::exchange(other.mapping_, nullptr)),
      mappedSize_(std::exchange(other.mappedSize_, 0)),
      owned_(std::move(other.owned_)) {
  other.owned_.clear();
}

FileImage& FileImage::operator=(FileImage&& other) noexcept {
  if (this != &other) {
    clear();
    mapping_ = std::exchange(other.mapping_, nullptr);
    mappedSize_ = std::exchange(other.mappedSize_, 0);
    owned_ = std::move(other.owned_);
    other.owned_.clear();
  }
  return *this;
}

FileImage::~FileImage() { clear(); }

void FileImage::clear() {
  if (mapping_ != nullptr) ::munmap(mapping_, mappedSize_);
  mapping_ = nullptr;
  mappedSize_ = 0;
  std::string().swap(owned_);
}

ReadStatus MapWholeFile(const std::filesystem::path& path, FileImage& image, size_t maxBytes) {
  OpenFile file;
  size_t size = 0;
  if (const ReadStatus status = OpenWholeFile(path, maxBytes, file, size); status != ReadStatus::Ok) return status;
  FileImage mapped;
  if (size > 0) {
    void* mapping = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.fd, 0);
    if (mapping == MAP_FAILED) return ReadStatus::Failed;
    mapped.mapping_ = mapping;
    mapped.mappedSize_ = size;
  }
  image = std::move(mapped);
  return ReadStatus::Ok;
}

}  // namespace os
