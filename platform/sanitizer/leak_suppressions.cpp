// What the leak checker of the sanitized build is told not to report.
//
// Two libraries keep process-wide caches that live until the process ends and are never freed:
//
//   - fontconfig: its configuration, built on first use, and the font files a program adds to
//     it (FcInitLoadConfigAndFonts, FcConfigAppFontAddFile);
//   - Pango's fontconfig font map (the whole of libpangoft2, which our code never calls
//     directly): the fontsets and patterns it keeps for every font description it has seen.
//
// The libraries are built without frame pointers, so the fast unwinder stops at the first frame
// inside them and cannot tell which call made an allocation. Two settings follow:
//
//   - by default (every test run, CI) allocations are unwound fast and whatever either library
//     allocates is suppressed by the library's name, which the checker reads without symbolizing
//     anything. Leaks of our own objects (Cairo surfaces and contexts, Pango layouts, our own
//     allocations) are reported; a fontconfig object that our code makes and never destroys is
//     not.
//   - the deep run (`make test-deep`, SKARN_DEEP_LEAK_CHECK=1) records every allocation with the
//     full unwinder (ASAN_OPTIONS=fast_unwind_on_malloc=0:malloc_context_size=50) and
//     suppresses only the calls above that make the caches, so that every fontconfig object our
//     code leaks is reported too. It takes about twice as long.
//
// The sanitizer looks for these hooks in the program itself, so every program of the
// sanitized build links this file (see skarn_program() in the top CMakeLists.txt) and no
// library defines them. GCC says that AddressSanitizer is on by __SANITIZE_ADDRESS__, clang (the
// fuzz build) by __has_feature.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SKARN_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(SKARN_ADDRESS_SANITIZER)
#include <cstdlib>

// Read when the leak checker first needs its suppressions, long after the program has started.
extern "C" const char* __lsan_default_suppressions() {
  const char* deep = std::getenv("SKARN_DEEP_LEAK_CHECK");
  if (deep != nullptr && deep[0] == '1') {
    return "leak:FcInitLoadConfigAndFonts\n"
           "leak:FcConfigAppFontAddFile\n"
           "leak:libpangoft2-1.0.so\n";
  }
  return "leak:libfontconfig.so\n"
         "leak:libpangoft2-1.0.so\n";
}
#endif
