// What the leak checker of the sanitized build is told not to report.
//
// fontconfig, Pango, Cairo, HarfBuzz and GLib keep process-wide caches of fonts, patterns and
// types that live until the process ends. The leak checker looks for this one hook in the
// program itself, so every program of the sanitized build links this file (see
// skarn_program() in the top CMakeLists.txt) and no library defines it.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libpango-1.0.so\n"
         "leak:libpangoft2-1.0.so\n"
         "leak:libpangocairo-1.0.so\n"
         "leak:libcairo.so\n"
         "leak:libharfbuzz.so\n"
         "leak:libglib-2.0.so\n"
         "leak:libgobject-2.0.so\n";
}
#endif
