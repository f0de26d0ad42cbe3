#include "semi_analyzer/module_help.h"

#include "platform/ui/html_help.h"
#include "platform/ui/module_state.h"

std::string ChmHelpPath(std::string_view help_path) {
  static constexpr std::string_view kOld = ".HLP";
  static constexpr std::string_view kNew = ".chm";
  std::string path;
  std::size_t from = 0;
  for (std::size_t at = help_path.find(kOld); at != std::string_view::npos;
       at = help_path.find(kOld, from)) {
    path.append(help_path.substr(from, at - from)).append(kNew);
    from = at + kOld.size();
  }
  path.append(help_path.substr(from));
  return path;
}

void RequestModuleHelp(DWORD number, UINT framework_command) {
  // The libraries keep no window handles: the viewer is a program of its
  // own, so the request names no caller window.
  const std::string help_path = CurrentModuleState()->help_path;
  if (framework_command == kHelpContextRequest) {
    HtmlHelpA(nullptr, help_path.c_str(), HH_HELP_CONTEXT, number);
  } else {
    HtmlHelpA(nullptr, help_path.c_str(), HH_DISPLAY_TOPIC, 0);
  }
}
