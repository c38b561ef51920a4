# Cross build for i686 Windows with Debian's mingw-w64 (the posix thread model, for std::thread
# and std::mutex). The C and C++ runtimes are linked statically, so that the module and the
# programs import nothing but the system's own libraries.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(SKARN_MINGW_TRIPLET i686-w64-mingw32)
include("${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake")
