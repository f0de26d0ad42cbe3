// For test programs that show dialogs (add this file to their SOURCES):
// under the leak sanitizer, the toolkit's system libraries keep one-time
// caches (fonts, the session bus, type tables) that they never free and
// that are no leak of ours. Without the sanitizer this hook is never called.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libdbus-1.so\n"
         "leak:libglib-2.0.so\n"
         "leak:libgobject-2.0.so\n"
         "leak:libgio-2.0.so\n"
         "leak:libgtk-3.so\n"
         "leak:libgdk-3.so\n"
         "leak:libpango-1.0.so\n"
         "leak:libpangoft2-1.0.so\n"
         "leak:libcairo.so\n";
}
