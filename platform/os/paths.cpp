// Host-folder paths and the whole-file helpers every loader and saver uses; the system's own file
// services are in paths_posix.cpp and paths_win.cpp.
#include "platform/os/paths.h"

#include <utility>

#include "platform/os/system_file.h"

namespace os {

namespace {
// Resolves host paths under one process-wide root and gives loaders and savers their whole-file
// operations. A new root counts only for later HostPath calls, since each call joins onto the
// value held at that moment. WriteFileAtomically puts the process number into its temporary's
// name, and RemoveStaleTemporaries reads it back to tell whose leftover it is. Both ways of
// reading start with SystemFile's Open and its size cap, then either copy into a string or hand a
// mapping to a FileImage, which owns it.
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
  // The last part sets `end` to the size, so `start` passes it and the loop ends. A trailing
  // separator gives one more, empty part, which is skipped like the one in "a\\b".
  while (start <= hostPath.size()) {
    size_t end = hostPath.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = hostPath.size();
    std::string_view part = hostPath.substr(start, end - start);
    // Refused outright, not resolved: even "a\..\b", which would stay under the root, gives an
    // empty path.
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

constexpr std::string_view kTemporaryMark = ".tmp";
constexpr size_t kProcessDigitsMax = 10;

// The process number of a temporary file's name "<file>.tmp<number>", or 0 when it is not one.
unsigned long TemporaryWriter(std::string_view name) {
  size_t mark = name.rfind(kTemporaryMark);
  if (mark == std::string_view::npos || mark == 0) return 0;
  std::string_view digits = name.substr(mark + kTemporaryMark.size());
  // Ten digits at most keep the sum far inside 64 bits, so the range test below sees the true
  // number: 2147483647 passes, 2147483648 gives 0.
  if (digits.empty() || digits.size() > kProcessDigitsMax) return 0;
  unsigned long long number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + static_cast<unsigned>(c - '0');
  }
  return number > 0 && number <= 0x7FFFFFFFull ? static_cast<unsigned long>(number) : 0;
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::path temporary = path;
  // This must keep the form TemporaryWriter parses, or leftovers would not be recognised: "a.PLN"
  // written by process 812 goes through "a.PLN.tmp812".
  temporary += std::string(kTemporaryMark) + std::to_string(ProcessNumber());
  return PutFileInPlace(temporary, path, bytes);
}

std::vector<std::string> RemoveStaleTemporaries(const std::filesystem::path& folder, std::string_view fileSuffix) {
  std::vector<std::string> removed;
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) return removed;
  for (const std::filesystem::directory_entry& entry : entries) {
    std::string name = entry.path().filename().string();
    unsigned long writer = TemporaryWriter(name);
    if (writer == 0 || !entry.is_regular_file(error) || OtherProcessRuns(writer)) continue;
    std::string_view file = std::string_view(name).substr(0, name.rfind(kTemporaryMark));
    // Compared with the name before the mark, case-sensitively: ".PLN" takes "a.PLN.tmp812" but
    // not "a.pln.tmp812". An empty suffix matches every name.
    if (!file.ends_with(fileSuffix)) continue;
    if (std::filesystem::remove(entry.path(), error)) removed.push_back(name);
  }
  return removed;
}

ReadStatus ReadWholeFile(const std::filesystem::path& path, std::string& bytes, size_t maxBytes) {
  SystemFile file;
  size_t size = 0;
  if (const ReadStatus status = file.Open(path, maxBytes, size); status != ReadStatus::Ok) return status;
  std::string read(size, '\0');
  size_t done = 0;
  // One Read may give fewer bytes than asked, so each call continues at `done` until the size is
  // reached.
  while (done < read.size()) {
    const long long n = file.Read(read.data() + done, read.size() - done);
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
  // A moved-from string has unspecified contents; clearing it makes the source report size 0.
  other.owned_.clear();
}

FileImage& FileImage::operator=(FileImage&& other) noexcept {
  if (this != &other) {
    // Releases the mapping held so far, which would otherwise leak once its pointer is
    // overwritten. The self-assignment test above keeps this from discarding the very bytes being
    // moved.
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
  if (mapping_ != nullptr) SystemFile::Unmap(mapping_, mappedSize_);
  mapping_ = nullptr;
  mappedSize_ = 0;
  // Swapping with an empty temporary frees the buffer, where string's own clear would usually keep
  // its capacity.
  std::string().swap(owned_);
}

ReadStatus MapWholeFile(const std::filesystem::path& path, FileImage& image, size_t maxBytes) {
  SystemFile file;
  size_t size = 0;
  if (const ReadStatus status = file.Open(path, maxBytes, size); status != ReadStatus::Ok) return status;
  FileImage mapped;
  // An empty file succeeds without a mapping: the image then falls back to its empty string and
  // has size 0.
  if (size > 0) {
    void* mapping = file.Map(size);
    if (mapping == nullptr) return ReadStatus::Failed;
    mapped.mapping_ = mapping;
    mapped.mappedSize_ = size;
  }
  image = std::move(mapped);
  return ReadStatus::Ok;
}

}  // namespace os
