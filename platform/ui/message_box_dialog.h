// The dialog that shows one message box (wx view; see message_box.h).
#pragma once

#include <wx/dialog.h>

#include "platform/ui/message_box_style.h"

class MessageBoxDialog : public wxDialog {
 public:
  // Texts are UTF-8 wx strings. ShowModal returns the wx identifier of the
  // pressed button (wxID_OK, wxID_CANCEL, wxID_YES, wxID_NO).
  MessageBoxDialog(wxWindow* owner, const wxString& text, const wxString& caption,
                   const MessageBoxStyle& style);

  // wxID_* for an answer IDOK.. and back (0 / wxID_NONE when unknown).
  static int WxIdFromAnswer(int answer);
  static int AnswerFromWxId(int id);

 private:
  void OnClose(wxCloseEvent& event);

  int dismiss_id_;
};
