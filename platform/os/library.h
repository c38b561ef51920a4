// Libraries loaded at run time and the symbols they export: the stand-in host loads the gauge
// module, and the FSUIPC client finds its server among the host program's own exports.
// dlopen and dlsym on Linux (library_posix.cpp), LoadLibraryW and GetProcAddress on Windows
// (library_win.cpp).
#pragma once

#include <filesystem>
#include <string>

namespace os {

// Loads a library; null, with the loader's reason in `error`, when it cannot be loaded.
void* OpenLibrary(const std::filesystem::path& library, std::string& error);
// An exported symbol of a loaded library; null when it has none of that name.
void* LibrarySymbol(void* library, const char* name);
void CloseLibrary(void* library);
// An exported symbol of the running program (or of what it has loaded, where the system looks
// there too); null when there is none.
void* ProgramSymbol(const char* name);

}  // namespace os
