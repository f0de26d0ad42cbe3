#include "platform/ui/xrc_resources.h"

#include <memory>
#include <set>
#include <string>

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>
#include <wx/xrc/xmlres.h>

#include "platform/ui/gui.h"

namespace {

// Document names loaded so far; only the user interface thread touches it.
std::set<std::string, std::less<>>& LoadedNames() {
  static auto* names = new std::set<std::string, std::less<>>;
  return *names;
}

}  // namespace

bool LoadXrcFromString(std::string_view xrc, std::string_view name) {
  if (!EnsureGui()) return false;
  if (LoadedNames().count(name) != 0) return true;

  wxMemoryInputStream input(xrc.data(), xrc.size());
  auto document = std::make_unique<wxXmlDocument>();
  {
    wxLogNull quiet;  // a bad document is answered with false, not a log line
    if (!document->Load(input, "UTF-8") || document->GetRoot() == nullptr ||
        document->GetRoot()->GetName() != "resource") {
      return false;
    }
  }
  if (!wxXmlResource::Get()->LoadDocument(document.release(), wxString::FromUTF8(name.data(), name.size()))) {
    return false;
  }
  LoadedNames().emplace(name);
  return true;
}
