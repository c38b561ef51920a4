// Run-time libraries with the Windows loader.
#include <windows.h>

#include "platform/os/library.h"

namespace os {

// Wraps the Windows loader, passing the module handle around as a plain pointer that is cast back
// for lookup and release.
void* OpenLibrary(const std::filesystem::path& library, std::string& error) {
  HMODULE handle = LoadLibraryW(library.c_str());
  if (handle == nullptr) {
    error = "cannot load module " + library.string() + ": system error " + std::to_string(GetLastError());
  }
  return reinterpret_cast<void*>(handle);
}

void* LibrarySymbol(void* library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void CloseLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }

// A null module name means the program's own executable, so exports of DLLs it has loaded are not
// found.
void* ProgramSymbol(const char* name) { return reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(nullptr), name)); }

}  // namespace os
