// What the leak checker of the sanitized build is told not to report.
//
// Two libraries keep process-wide caches that live until the process ends and are never freed:
//
//   - fontconfig: its configuration, built on first use, and the font files a program adds to
//     it (FcInitLoadConfigAndFonts, FcConfigAppFontAddFile);
//   - Pango's fontconfig font map (the whole of libpangoft2, which our code never calls
//     directly): the fontsets and patterns it keeps for every font description it has seen.
//
// Only those are suppressed, by the functions and the library that hold them. Everything else
// is reported, Cairo surfaces and contexts, Pango layouts and fontconfig objects that our code
// makes and does not destroy among them.
//
// The libraries are built without frame pointers, so the fast unwinder would stop at their
// first frame and a suppression could not see which call made the allocation: every
// allocation is recorded with the full unwinder instead (slower, but only in this build).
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
extern "C" const char* __asan_default_options() {
  return "fast_unwind_on_malloc=0:malloc_context_size=50";
}

extern "C" const char* __lsan_default_suppressions() {
  return "leak:FcInitLoadConfigAndFonts\n"
         "leak:FcConfigAppFontAddFile\n"
         "leak:libpangoft2-1.0.so\n";
}
#endif
