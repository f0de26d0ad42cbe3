// What a message box type word asks for: buttons, icon, default button and
// the answers that stand for "cancelled". Display-free, so that views and
// tests can reason about a box without showing it.
#pragma once

#include <array>
#include <optional>

#include "platform/com/types.h"

// Buttons (the low four bits).
constexpr UINT MB_OK = 0x00;
constexpr UINT MB_OKCANCEL = 0x01;
constexpr UINT MB_YESNOCANCEL = 0x03;
constexpr UINT MB_YESNO = 0x04;
constexpr UINT MB_TYPEMASK = 0x0F;
// Icons.
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONHAND = MB_ICONERROR;
constexpr UINT MB_ICONSTOP = MB_ICONERROR;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONEXCLAMATION = MB_ICONWARNING;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_ICONASTERISK = MB_ICONINFORMATION;
constexpr UINT MB_ICONMASK = 0xF0;
// Default button: the first unless one of these names another.
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_DEFMASK = 0xF00;

// Answers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

enum class MessageBoxIcon { kNone, kError, kQuestion, kWarning, kInformation };

struct MessageBoxStyle {
  std::array<int, 3> answers{};  // one per button, in screen order; 0 past the last
  int button_count = 0;
  int default_button = 0;        // index into answers
  MessageBoxIcon icon = MessageBoxIcon::kNone;
  // The answer of Escape and the close box; 0 for Yes/No, which only its
  // buttons can answer.
  int dismiss_answer = 0;
  // The answer when no user can be asked: as if cancelled, and No for Yes/No.
  int unattended_answer = 0;
};

// nullopt for a button set this layer does not offer (abort/retry/ignore,
// retry/cancel, ...). Bits other than buttons, icon and default button are
// ignored. A default button past the last button falls back to the first.
std::optional<MessageBoxStyle> MessageBoxStyleFromType(UINT type);
