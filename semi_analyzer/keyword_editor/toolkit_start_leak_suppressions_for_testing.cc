// For test programs that load a component library which shows dialogs: the
// leak sanitizer's suppressions of platform/ui's test programs, plus the
// toolkit's own start-up objects (its modules and image handlers), which
// the toolkit, started once per process and never shut down (see
// platform/ui/gui.h), keeps for the life of the process. Without the
// sanitizer this hook is never called.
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
         "leak:libcairo.so\n"
         "leak:libwx_baseu-3.2.so\n"
         "leak:libwx_gtk3u_core-3.2.so\n"
         "leak:libwx_gtk3u_html-3.2.so\n"
         "leak:libwx_gtk3u_xrc-3.2.so\n";
}
