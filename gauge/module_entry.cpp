// VEK_Skarn is the static library `skarn` linked whole; the host finds the module by its two
// exported records, ImportTable and Linkage (gauge/core/master.cpp). A shared library on Linux
// needs no entry routine of its own; a Windows DLL has DllMain, which does nothing and reports
// success for every reason.
#if defined(_WIN32)
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
#endif
