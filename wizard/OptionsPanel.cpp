#include "wizard/OptionsPanel.h"

#include "device/Kobli.h"
#include "device/KobliRules.h"
#include "wizard/PageRow.h"
#include "wizard/Style.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <vector>

wxIMPLEMENT_CLASS(dxOptionsPanel, dxBasePanel);

// clang-format off
wxBEGIN_EVENT_TABLE(dxOptionsPanel, dxBasePanel)
    EVT_TEXT(dxOptionsPanel::ID_NAME, dxOptionsPanel::OnNameChanged)
    EVT_CHOICE(dxOptionsPanel::ID_LED_MODE, dxOptionsPanel::OnLedModeChanged)
    EVT_TEXT(dxOptionsPanel::ID_LED_ADDRESS, dxOptionsPanel::OnLedAddressText)
wxEND_EVENT_TABLE()
// clang-format on

dxOptionsPanel::dxOptionsPanel(wxWindow* parent) : dxBasePanel(parent)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    dxAddTitle(this, sizer, dxFieldPage(dxKobliField::Name));

    m_NameText =
        new wxTextCtrl(this, ID_NAME, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "text");
    m_NameText->ChangeValue(g_Kobli->m_DeviceName.GetValue());
    // The field stops where the node's name field does, instead of losing the rest
    // later; a character beyond it is refused with a word (OnNameTooLong).
    m_NameText->SetMaxLength(dxKOBLI_NAME_MAX_LENGTH);
    // Room for a whole name of wide letters, in the field's own font at any text size.
    const wxSize longest = m_NameText->GetTextExtent(wxString('W', dxKOBLI_NAME_MAX_LENGTH));
    m_NameText->SetMinSize(wxSize(m_NameText->GetSizeFromTextSize(longest.x + longest.y).x, -1));
    m_NameText->Bind(wxEVT_TEXT_MAXLEN, &dxOptionsPanel::OnNameTooLong, this);
    std::vector<wxStaticText*> labels(3);
    dxAddLabelledRow(this, sizer, dxFieldLabel(dxKobliField::Name), m_NameText, wxEXPAND, &labels[0]);
    m_NameReason = dxAddReasonText(this, sizer);

    const wxString modes[] = {_("Status LED"), _("RGB LED with address")};
    m_LedModeCombo =
        new wxChoice(this, ID_LED_MODE, wxDefaultPosition, wxDefaultSize, 2, modes, 0, wxDefaultValidator, "choice");
    const unsigned led = g_Kobli->m_LedAddress.GetValue();
    m_LedModeCombo->SetSelection(led != 0 ? 1 : 0);
    dxAddLabelledRow(this, sizer, _("LED Mode"), m_LedModeCombo, 0, &labels[1]);

    m_LedAddressSpin = new wxSpinCtrl(this, ID_LED_ADDRESS, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                      wxSP_ARROW_KEYS, 0, 100, 0, "wxSpinCtrl");
    // Wider than any address a node or file can hold, so the field never clamps what
    // was typed; the model decides what is valid and the field is marked.
    m_LedAddressSpin->SetRange(0, dxNUMBER_FIELD_MAX);
    if (led != 0)
    {
        m_LedAddressSpin->SetValue(int(led));
    }
    else
    {
        m_LedAddressSpin->Disable();
        m_LedAddressSpin->SetValue(1);
    }
    dxAddLabelledRow(this, sizer, dxFieldLabel(dxKobliField::LedAddress), m_LedAddressSpin, 0, &labels[2]);
    dxAlignLabels(labels);
    m_LedReason = dxAddReasonText(this, sizer);
    MarkLedAddress();
    MarkName();

    FinishPage(sizer);
}

void dxOptionsPanel::UpdateControls()
{
    m_NameText->ChangeValue(g_Kobli->m_DeviceName.GetValue());
    MarkName();
    const unsigned led = g_Kobli->m_LedAddress.GetValue();
    if (g_Kobli->HasEntryProblem(dxKobliField::LedAddress))
    {
        // The field still shows the number typed, which the value does not hold.
        m_LedModeCombo->SetSelection(1);
    }
    else if (led != 0)
    {
        m_LedModeCombo->SetSelection(1);
        m_LedAddressSpin->SetValue(int(led));
    }
    else
    {
        m_LedModeCombo->SetSelection(0);
        m_LedAddressSpin->SetValue(1);
    }
    UpdateLedAddressEnable();
}

void dxOptionsPanel::UpdateLedAddressEnable()
{
    m_LedAddressSpin->Enable(m_LedModeCombo->GetSelection() != 0);
    MarkLedAddress();
}

void dxOptionsPanel::MarkLedAddress()
{
    dxMarkField(m_LedAddressSpin, m_LedReason, g_Kobli->CheckField(dxKobliField::LedAddress));
}

void dxOptionsPanel::MarkName()
{
    dxMarkField(m_NameText, m_NameReason, g_Kobli->CheckField(dxKobliField::Name));
}

void dxOptionsPanel::OnNameChanged(wxCommandEvent& /*event*/)
{
    // The field stops at 16 characters; one the node cannot store is marked at once.
    g_Kobli->m_DeviceName.SetValue(m_NameText->GetValue());
    MarkName();
}

void dxOptionsPanel::OnNameTooLong(wxCommandEvent& /*event*/)
{
    // As the command line does: the character is not taken, and the user is told.
    dxFieldCheck check;
    check.level = dxFieldCheck::Warning;
    check.why = wxString::Format(_("A Kobli name has at most %zu characters; the character you typed after them "
                                   "was not taken."),
                                 dxKOBLI_NAME_MAX_LENGTH);
    dxMarkField(m_NameText, m_NameReason, check);
}

void dxOptionsPanel::OnLedModeChanged(wxCommandEvent& /*event*/)
{
    if (m_LedModeCombo->GetSelection() != 0)
    {
        // The address field's number, as if typed again: it may be one the model refuses.
        g_Kobli->EnterNumber(dxKobliField::LedAddress, dxTypedNumber(m_LedAddressSpin->GetTextValue()));
    }
    else
    {
        g_Kobli->DropEntryProblem(dxKobliField::LedAddress);
        g_Kobli->m_LedAddress.SetValue(0);
    }
    UpdateLedAddressEnable();
}

void dxOptionsPanel::OnLedAddressText(wxCommandEvent& event)
{
    // Stored as typed when the setting can hold it, else kept as the field's entry
    // problem; either way the field keeps showing what was typed and the model marks it.
    g_Kobli->EnterNumber(dxKobliField::LedAddress, dxTypedNumber(event.GetString()));
    MarkLedAddress();
}
