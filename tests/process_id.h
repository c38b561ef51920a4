// This test process's number, which keeps the fixture folders of two runs at once apart.
#pragma once

#if defined(_WIN32)
#include <process.h>
inline unsigned long TestProcessId() { return static_cast<unsigned long>(_getpid()); }
#else
#include <unistd.h>
inline unsigned long TestProcessId() { return static_cast<unsigned long>(::getpid()); }
#endif
