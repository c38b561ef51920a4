// The system's file services on Windows: CreateFileW (sharing reads, writes and deletes, so that
// a file another program holds open is still read), GetFileType and GetFileSizeEx to refuse what
// is not a plain file or is too large, ReadFile, a read-only file mapping, and MoveFileExW to put
// a new file in place of the old one.
//
// Unlike on Linux, a file that is mapped cannot be replaced while the mapping lives (Windows
// refuses to write over a mapped file); the module maps only the databases it never writes.
#include <windows.h>

#include <algorithm>
#include <utility>

#include "platform/os/system_file.h"

namespace os {

namespace {

HANDLE Handle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

ReadStatus OpenFailure() {
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ReadStatus::Missing : ReadStatus::Failed;
}

// The most one ReadFile or WriteFile moves (they count in 32 bits).
constexpr size_t kChunkMax = 1u << 30;

}  // namespace

SystemFile::~SystemFile() {
  if (handle_ != -1) CloseHandle(Handle(handle_));
}

ReadStatus SystemFile::Open(const std::filesystem::path& path, size_t maxBytes, size_t& size) {
  if (path.empty()) return ReadStatus::Missing;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return OpenFailure();
  // A folder opens only with backup semantics; asking first refuses it without opening it.
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return ReadStatus::NotPlainFile;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return OpenFailure();
  handle_ = reinterpret_cast<intptr_t>(file);
  if (GetFileType(file) != FILE_TYPE_DISK) return ReadStatus::NotPlainFile;
  LARGE_INTEGER length{};
  if (!GetFileSizeEx(file, &length)) return ReadStatus::Failed;
  if (length.QuadPart < 0 || static_cast<unsigned long long>(length.QuadPart) > maxBytes) return ReadStatus::TooLarge;
  size = static_cast<size_t>(length.QuadPart);
  return ReadStatus::Ok;
}

long long SystemFile::Read(char* into, size_t count) {
  DWORD got = 0;
  if (!ReadFile(Handle(handle_), into, static_cast<DWORD>(std::min(count, kChunkMax)), &got, nullptr)) return -1;
  return got;
}

void* SystemFile::Map(size_t size) {
  // The view keeps the mapping alive after both handles are closed.
  HANDLE section = CreateFileMappingW(Handle(handle_), nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (section == nullptr) return nullptr;
  void* view = MapViewOfFile(section, FILE_MAP_READ, 0, 0, size);
  CloseHandle(section);
  return view;
}

void SystemFile::Unmap(void* mapping, size_t) { UnmapViewOfFile(mapping); }

std::FILE* OpenStream(const std::filesystem::path& path, const char* mode) {
  const std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
  return _wfopen(path.c_str(), wideMode.c_str());
}

void AdviseHugePages(void*, size_t) {}

unsigned long ProcessNumber() { return GetCurrentProcessId(); }

bool OtherProcessRuns(unsigned long number) {
  if (number == GetCurrentProcessId()) return false;
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(number));
  if (process == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;  // one we may not ask runs too
  DWORD code = 0;
  const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
  CloseHandle(process);
  return running;
}

bool PutFileInPlace(const std::filesystem::path& temporary, const std::filesystem::path& path, std::string_view bytes) {
  HANDLE out = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) return false;
  size_t done = 0;
  bool ok = true;
  while (ok && done < bytes.size()) {
    DWORD written = 0;
    ok = WriteFile(out, bytes.data() + done, static_cast<DWORD>(std::min(bytes.size() - done, kChunkMax)), &written,
                   nullptr) && written > 0;
    done += written;
  }
  ok = ok && FlushFileBuffers(out);
  CloseHandle(out);
  if (ok && MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  DeleteFileW(temporary.c_str());
  return false;
}

}  // namespace os
