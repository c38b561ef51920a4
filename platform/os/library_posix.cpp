// Run-time libraries with the dynamic loader.
#include <dlfcn.h>

#include "platform/os/library.h"

namespace os {

// Wraps the dynamic loader: a handle from OpenLibrary serves LibrarySymbol until CloseLibrary,
// while ProgramSymbol needs none.
void* OpenLibrary(const std::filesystem::path& library, std::string& error) {
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // Reading dlerror also clears it, so one call is kept for both the test and the text.
    const char* reason = dlerror();
    error = "cannot load module " + library.string() + ": " + (reason != nullptr ? reason : "unknown error");
  }
  return handle;
}

void* LibrarySymbol(void* library, const char* name) { return dlsym(library, name); }

void CloseLibrary(void* library) { dlclose(library); }

void* ProgramSymbol(const char* name) { return dlsym(RTLD_DEFAULT, name); }

}  // namespace os
