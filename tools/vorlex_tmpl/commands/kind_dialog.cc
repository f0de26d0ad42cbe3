#include "tools/vorlex_tmpl/commands/kind_dialog.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "platform/com/bstr_convert.h"
#include "platform/com/scoped_bstr.h"
#include "platform/com/scoped_variant.h"
#include "tools/vorlex_tmpl/batch/kind_setting.h"

KindDialogResult ChooseAnalyzerKind(IVorlex5TemplateAnalyzerProvider* provider,
                                    const std::string& client, AnalyzerKind* chosen,
                                    std::string* error) {
  ScopedBstr client_name(BstrFromUtf8(client));
  // The dialog starts from the variant's integer whatever its type, and
  // writes a VT_I4 only on OK: a VT_I2 start tells OK from a cancel even
  // when the kind stays the same.
  ScopedVariant choice;
  choice.SetI2(0);
  choice.get()->lVal = AnalyzerKindType(StoredAnalyzerKind(client));
  const HRESULT hr = provider->DlgSetup(client_name.get(), choice.get());
  if (FAILED(hr)) {
    *error = "the choice dialog failed: " + HresultText(hr);
    return KindDialogResult::kFailed;
  }
  if (choice.type() != VT_I4) return KindDialogResult::kCancelled;
  const LONG value = choice.get()->lVal;
  if (value != TEMPLANALYZERTYPE_SEMIANAL && value != TEMPLANALYZERTYPE_AUTOANAL) {
    *error = "the choice dialog returned no kind (" + std::to_string(value) + ")";
    return KindDialogResult::kFailed;
  }
  *chosen = value == TEMPLANALYZERTYPE_SEMIANAL ? AnalyzerKind::kSemi : AnalyzerKind::kAuto;
  if (!StoreAnalyzerKind(client, *chosen, error)) return KindDialogResult::kFailed;
  return KindDialogResult::kChosen;
}

namespace {

// Whether a local socket accepts a connection; `abstract` names it in the
// abstract namespace (where X servers listen too) instead of the file system.
bool Connects(const std::string& socket_path, bool abstract = false) {
  sockaddr_un address{};
  if (socket_path.size() + 1 >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path + (abstract ? 1 : 0), socket_path.data(), socket_path.size());
  const socklen_t length =
      offsetof(sockaddr_un, sun_path) + socket_path.size() + (abstract ? 1 : 0);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
  close(fd);
  return connected;
}

std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? "" : value;
}

}  // namespace

bool DisplayReachable() {
  const std::string wayland = Setting("WAYLAND_DISPLAY");
  if (!wayland.empty() &&
      Connects(wayland[0] == '/' ? wayland : Setting("XDG_RUNTIME_DIR") + "/" + wayland)) {
    return true;
  }
  // DISPLAY is [host]:number[.screen]; a local one listens on
  // /tmp/.X11-unix/X<number>.
  const std::string display = Setting("DISPLAY");
  const std::size_t colon = display.rfind(':');
  if (colon == std::string::npos) return false;
  const std::string host = display.substr(0, colon);
  if (!host.empty() && host != "unix") return true;
  const std::string number = display.substr(colon + 1, display.find('.', colon) - colon - 1);
  const std::string socket = "/tmp/.X11-unix/X" + number;
  return !number.empty() && (Connects(socket) || Connects(socket, /*abstract=*/true));
}
