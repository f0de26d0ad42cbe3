// The analyzer choice dialog's resource numbers: the template, its controls
// and the help context.
#pragma once

#include "platform/com/types.h"

// The dialog template, and the help context of the dialog.
constexpr UINT kAnalyzerChoiceDialogId = 12321;

// Controls.
constexpr int kIdcOk = 1;
constexpr int kIdcCancel = 2;
constexpr int kIdcHelp = 9;
constexpr int kIdcManualSetup = 202;    // "Ру&чной": the manual analyzer's settings
constexpr int kIdcAnalyzerGroup = 204;  // group box "Анализатор"
constexpr int kIdcAutomaticKind = 1030; // radio button "&Автоматический"
constexpr int kIdcManualKind = 1031;    // radio button "&Ручной"
