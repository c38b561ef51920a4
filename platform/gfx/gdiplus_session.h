// GDI+ on Windows (the layer's own use): the system's headers with the names this layer also
// uses taken back, and the start of GDI+, made once on the first use of the drawing layer (the
// stand-in host draws before the module starts, and no DLL may start GDI+ in its entry point).
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>
#undef FindResource

namespace gfx {

// Starts GDI+ for the process the first time it is called; false when GDI+ cannot start.
bool GdiplusReady();

// Our status numbers are GDI+'s.
inline auto ToStatus(Gdiplus::Status status) { return static_cast<int>(status); }

}  // namespace gfx
