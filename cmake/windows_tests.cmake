# The platform tests that hold on Windows' own services, built for Windows and run under Wine's
# 64-bit loader (make windows-test): files and folders, the settings files, the panel link's
# sockets on the loopback, the WAV reader, the sound buffers, and the drawing layer's shapes,
# fonts and strings (on Wine's GDI+, an implementation independent of our Linux one). GoogleTest is built from the
# sources Debian ships with libgtest-dev, with the cross compiler.
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)

set(SKARN_WINDOWS_TESTS folders_test paths_test profile_test net_test sound_reader_test sound_buffer_test gfx_draw_test gfx_text_test)
list(TRANSFORM SKARN_WINDOWS_TESTS PREPEND "${CMAKE_SOURCE_DIR}/tests/platform/")
list(TRANSFORM SKARN_WINDOWS_TESTS APPEND ".cpp")
add_executable(test_platform_windows ${SKARN_WINDOWS_TESTS})
target_include_directories(test_platform_windows PRIVATE "${CMAKE_SOURCE_DIR}/tests")
target_compile_definitions(test_platform_windows PRIVATE SKARN_SOURCE_DIR="${CMAKE_SOURCE_DIR}" SKARN_HOST_ROOT="${SKARN_HOST_ROOT}")
target_link_libraries(test_platform_windows PRIVATE platform_os platform_net platform_sound platform_gfx gtest gtest_main)
add_dependencies(test_platform_windows host_data)
