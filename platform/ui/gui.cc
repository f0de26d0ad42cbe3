#include "platform/ui/gui.h"

#include <clocale>
#include <cstdio>
#include <mutex>
#include <string>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/xrc/xmlres.h>

#include "platform/ui/ui_library.h"

namespace {

// The application object wx needs; the host program has its own main loop
// (or none), so this one only serves dialogs' modal loops.
class LibraryGuiApp : public wxApp {
 public:
  bool OnInit() override {
    SetExitOnFrameDelete(false);
    return true;
  }
};

void PrintAssertion(const wxString& file, int line, const wxString& function,
                    const wxString& condition, const wxString& message) {
  std::fprintf(stderr, "wx assertion %s failed in %s (%s:%d): %s\n",
               condition.utf8_str().data(), function.utf8_str().data(), file.utf8_str().data(),
               line, message.utf8_str().data());
}

bool StartGui() {
  if (!DisplayNamed()) return false;
  if (wxTheApp != nullptr) return true;  // the host already runs wxWidgets

  // The toolkit sets the locale from the environment; number formatting of
  // the host must not change under it.
  const std::string numeric_locale = std::setlocale(LC_NUMERIC, nullptr);

  wxApp::SetInstance(new LibraryGuiApp);
  static int argc = 1;
  static char program_name[] = "vorlex";
  static char* argv[] = {program_name, nullptr};
  const bool started = wxEntryStart(argc, argv) && wxTheApp != nullptr && wxTheApp->CallOnInit();
  std::setlocale(LC_NUMERIC, numeric_locale.c_str());
  if (!started) return false;

  delete wxLog::SetActiveTarget(new wxLogStderr);
  wxSetAssertHandler(PrintAssertion);
  wxXmlResource::Get()->InitAllHandlers();
  return true;
}

}  // namespace

bool EnsureGui() {
  static std::once_flag once;
  static bool running = false;
  std::call_once(once, [] { running = StartGui(); });
  return running;
}
