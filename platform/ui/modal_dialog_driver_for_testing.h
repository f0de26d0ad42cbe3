// Test helpers that act on a modal dialog from inside its own modal loop.
//
// Call WhenModalDialogRuns before the call that shows the dialog; a timer
// on the user interface thread waits until a modal dialog runs (any
// ShowModal, the native file dialogs included) and hands the innermost one
// to `action`, which normally ends it (PressDialogButton, EndModal).
#pragma once

#include <functional>

class wxDialog;

// Replaces an action still waiting. Needs EnsureGui() to be true.
void WhenModalDialogRuns(std::function<void(wxDialog&)> action);

// Clicks the dialog's button with identifier `id` (as the user would, so the
// button's handlers run); false when the dialog has no such button.
bool PressDialogButton(wxDialog& dialog, int id);
