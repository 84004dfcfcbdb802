#include "wizard/IPPanel.h"

#include "device/Kobli.h"
#include "wizard/PageRow.h"
#include "wizard/Style.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <vector>

wxIMPLEMENT_CLASS(dxIPPanel, dxBasePanel);

// clang-format off
wxBEGIN_EVENT_TABLE(dxIPPanel, dxBasePanel)
    EVT_COMBOBOX(dxIPPanel::ID_MODE, dxIPPanel::OnModeChanged)
    EVT_TEXT(wxID_ANY, dxIPPanel::OnTextChanged)
    EVT_BUTTON(dxIPPanel::ID_DEFAULT, dxIPPanel::OnSetToDefault)
wxEND_EVENT_TABLE()
// clang-format on

namespace {
// Wide enough for the longest address, whatever the theme's font.
void FitLongestAddress(wxTextCtrl* field)
{
    const wxSize text = field->GetTextExtent("255.255.255.255");
    // The height stays the toolkit's own.
    field->SetMinSize(wxSize(field->GetSizeFromTextSize(text.x + text.y).x, -1));
}
}  // namespace

dxIPPanel::dxIPPanel(wxWindow* parent) : dxBasePanel(parent)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    dxAddTitle(this, sizer, _("IP Settings"));

    const wxString modes[] = {_("Dynamic"), _("Static")};
    m_ModeCombo = new wxComboBox(this, ID_MODE, wxEmptyString, wxDefaultPosition, wxDefaultSize, 2, modes,
                                 wxCB_READONLY, wxDefaultValidator, "comboBox");
    m_ModeCombo->SetSelection(IsDynamic() ? 0 : 1);
    std::vector<wxStaticText*> labels(3);
    dxAddLabelledRow(this, sizer, _("Mode"), m_ModeCombo, 0, &labels[0]);

    m_IpText =
        new wxTextCtrl(this, ID_IP, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "text");
    m_IpText->ChangeValue(g_Kobli->m_IpAddress.GetValue());
    FitLongestAddress(m_IpText);
    dxAddLabelledRow(this, sizer, _("IP Address"), m_IpText, 0, &labels[1]);

    m_MaskText =
        new wxTextCtrl(this, ID_MASK, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "text");
    m_MaskText->ChangeValue(g_Kobli->m_SubnetMask.GetValue());
    FitLongestAddress(m_MaskText);
    dxAddLabelledRow(this, sizer, _("Subnet Mask"), m_MaskText, 0, &labels[2]);
    dxAlignLabels(labels);

    auto* button = new wxButton(this, ID_DEFAULT, _("Set to Default"), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, "button");
    sizer->Add(button, 0, wxALL, 10);

    RefreshFields();
    FinishPage(sizer);
}

bool dxIPPanel::IsDynamic()
{
    return dxIsDynamicAddress(g_Kobli->m_IpAddress.GetValue(), g_Kobli->m_SubnetMask.GetValue());
}

void dxIPPanel::RefreshFields()
{
    const bool enable = !IsDynamic();
    m_IpText->Enable(enable);
    m_MaskText->Enable(enable);
    // ChangeValue raises no text event, so nothing is stored back.
    m_IpText->ChangeValue(g_Kobli->m_IpAddress.GetValue());
    m_MaskText->ChangeValue(g_Kobli->m_SubnetMask.GetValue());
    MarkFields();
    Refresh(true);
}

void dxIPPanel::MarkFields()
{
    dxMarkField(m_IpText, g_Kobli->CheckField(dxKobliField::IpAddress));
    dxMarkField(m_MaskText, g_Kobli->CheckField(dxKobliField::SubnetMask));
}

void dxIPPanel::UpdateControls()
{
    m_ModeCombo->SetSelection(IsDynamic() ? 0 : 1);
    RefreshFields();
}

void dxIPPanel::OnModeChanged(wxCommandEvent& /*event*/)
{
    const wxString address = m_ModeCombo->GetSelection() == 0 ? wxString(dxDYNAMIC_ADDRESS) : wxString();
    g_Kobli->m_IpAddress.SetValue(address);
    g_Kobli->m_SubnetMask.SetValue(address);
    RefreshFields();
}

void dxIPPanel::OnTextChanged(wxCommandEvent& event)
{
    if (event.GetId() == ID_IP)
        g_Kobli->m_IpAddress.SetValue(m_IpText->GetValue());
    else if (event.GetId() == ID_MASK)
        g_Kobli->m_SubnetMask.SetValue(m_MaskText->GetValue());
    else
        return;
    MarkFields();
}

void dxIPPanel::OnSetToDefault(wxCommandEvent& /*event*/)
{
    m_ModeCombo->SetSelection(1);
    g_Kobli->m_IpAddress.SetValue(dxDefaultStaticAddress(g_Kobli->m_MacAddress));
    g_Kobli->m_SubnetMask.SetValue(dxDEFAULT_STATIC_MASK);
    g_Kobli->m_DhcpServerEnabled.SetValue(true);
    RefreshFields();
}
