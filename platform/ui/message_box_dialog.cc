/*
 * Builds a modal dialog from a MessageBoxStyle: an optional icon beside the wrapped text, above
 * one button per answer. Each button carries the wx identifier of its answer and ends the modal
 * loop with it; the close box goes through OnClose and ends with dismiss_id_. AnswerFromWxId turns
 * the identifier from ShowModal back into an answer.
 */
#include "platform/ui/message_box_dialog.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace {

struct AnswerIdRow {
  int answer;
  int wx_id;
};

constexpr AnswerIdRow kAnswerIds[] = {
    {IDOK, wxID_OK}, {IDCANCEL, wxID_CANCEL}, {IDYES, wxID_YES}, {IDNO, wxID_NO}};

wxArtID ArtOf(MessageBoxIcon icon) {
  switch (icon) {
    case MessageBoxIcon::kError: return wxART_ERROR;
    case MessageBoxIcon::kQuestion: return wxART_QUESTION;
    case MessageBoxIcon::kWarning: return wxART_WARNING;
    case MessageBoxIcon::kInformation: return wxART_INFORMATION;
    case MessageBoxIcon::kNone: break;
  }
  return wxArtID();
}

constexpr int kTextWrapWidth = 420;  // pixels

}  // namespace

// No row has answer 0, so a style without a dismiss answer gets wxID_NONE. The constructor and
// OnClose rely on that to tell Yes/No from the other boxes.
int MessageBoxDialog::WxIdFromAnswer(int answer) {
  for (const AnswerIdRow& row : kAnswerIds) {
    if (row.answer == answer) return row.wx_id;
  }
  return wxID_NONE;
}

int MessageBoxDialog::AnswerFromWxId(int id) {
  for (const AnswerIdRow& row : kAnswerIds) {
    if (row.wx_id == id) return row.answer;
  }
  return 0;
}

// wxDEFAULT_DIALOG_STYLE includes the close box. The other style leaves it out, for a box that
// cannot be dismissed.
MessageBoxDialog::MessageBoxDialog(wxWindow* owner, const wxString& text, const wxString& caption,
                                   const MessageBoxStyle& style)
    : wxDialog(owner, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize,
               style.dismiss_answer != 0 ? wxDEFAULT_DIALOG_STYLE : wxCAPTION | wxSYSTEM_MENU),
      dismiss_id_(WxIdFromAnswer(style.dismiss_answer)) {
  auto* body = new wxBoxSizer(wxHORIZONTAL);
  const wxArtID art = ArtOf(style.icon);
  // kNone gives an empty art identifier: no bitmap is added and the text has the row to itself.
  if (!art.empty()) {
    body->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(art, wxART_MESSAGE_BOX)),
              wxSizerFlags().Top().Border(wxRIGHT, 12));
  }
  auto* message = new wxStaticText(this, wxID_ANY, text);
  // Must come before SetSizerAndFit, which sizes the dialog to the label as wrapped here.
  message->Wrap(kTextWrapWidth);
  body->Add(message, wxSizerFlags(1).CenterVertical());

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  for (int i = 0; i < style.button_count; ++i) {
    auto* button = new wxButton(this, WxIdFromAnswer(style.answers[i]));
    // wxDialog closes by itself for OK and Cancel but not for Yes and No, so every button ends the
    // loop with its own identifier.
    button->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { EndModal(event.GetId()); });
    buttons->Add(button, wxSizerFlags().Border(wxLEFT | wxRIGHT, 4));
    if (i == style.default_button) {
      button->SetDefault();
      button->SetFocus();
    }
  }

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(body, wxSizerFlags(1).Expand().Border(wxALL, 12));
  top->Add(buttons, wxSizerFlags().Center().Border(wxLEFT | wxRIGHT | wxBOTTOM, 12));
  SetSizerAndFit(top);
  SetEscapeId(dismiss_id_);  // wxID_NONE: Escape does nothing
  Bind(wxEVT_CLOSE_WINDOW, &MessageBoxDialog::OnClose, this);
  CentreOnParent();
}

void MessageBoxDialog::OnClose(wxCloseEvent& event) {
  if (dismiss_id_ == wxID_NONE && event.CanVeto()) {
    event.Veto();  // Yes/No takes an answer from its buttons only
    return;
  }
  // A close that cannot be vetoed has to end the loop even without a dismiss identifier;
  // wxID_CANCEL is the result then.
  EndModal(dismiss_id_ != wxID_NONE ? dismiss_id_ : wxID_CANCEL);
}
