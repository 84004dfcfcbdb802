#include "wizard/IPPanel.h"

#include "device/Kobli.h"
#include "wizard/PageRow.h"
#include "wizard/Style.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

wxIMPLEMENT_CLASS(dxIPPanel, dxBasePanel);

wxBEGIN_EVENT_TABLE(dxIPPanel, dxBasePanel)
    EVT_COMBOBOX(dxIPPanel::ID_MODE, dxIPPanel::OnModeChanged)
    EVT_TEXT(wxID_ANY, dxIPPanel::OnTextChanged)
    EVT_BUTTON(dxIPPanel::ID_DEFAULT, dxIPPanel::OnSetToDefault)
wxEND_EVENT_TABLE()

namespace {
constexpr int LABEL_WIDTH = 160;
const char* const ZERO_ADDRESS = "0.0.0.0";
}  // namespace

dxIPPanel::dxIPPanel(wxWindow* parent)
    : dxBasePanel(parent)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    dxAddTitle(this, sizer, "IP Settings");

    const wxString modes[] = {"Dynamic", "Static"};
    m_ModeCombo = new wxComboBox(this, ID_MODE, wxEmptyString, wxDefaultPosition, wxDefaultSize, 2, modes,
                                 wxCB_READONLY, wxDefaultValidator, "comboBox");
    m_ModeCombo->SetSelection(IsDynamic() ? 0 : 1);
    dxAddLabelledRow(this, sizer, "Mode", LABEL_WIDTH, m_ModeCombo);

    m_IpText = new wxTextCtrl(this, ID_IP, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, "text");
    m_IpText->ChangeValue(g_Kobli->m_IpAddress.GetValue());
    dxAddLabelledRow(this, sizer, "IP Address", LABEL_WIDTH, m_IpText);

    m_MaskText = new wxTextCtrl(this, ID_MASK, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, "text");
    m_MaskText->ChangeValue(g_Kobli->m_SubnetMask.GetValue());
    dxAddLabelledRow(this, sizer, "Subnet Mask", LABEL_WIDTH, m_MaskText);

    auto* button = new wxButton(this, ID_DEFAULT, "Set to Default", wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, "button");
    sizer->Add(button, 0, wxALL, 10);

    RefreshFields();
    FinishPage(sizer);
}

bool dxIPPanel::IsDynamic()
{
    return g_Kobli->m_IpAddress.GetValue() == ZERO_ADDRESS && g_Kobli->m_SubnetMask.GetValue() == ZERO_ADDRESS;
}

void dxIPPanel::RefreshFields()
{
    const bool enable = !IsDynamic();
    m_IpText->Enable(enable);
    m_MaskText->Enable(enable);
    // ChangeValue raises no text event, so nothing is stored back.
    m_IpText->ChangeValue(g_Kobli->m_IpAddress.GetValue());
    m_MaskText->ChangeValue(g_Kobli->m_SubnetMask.GetValue());
    Refresh(true);
}

void dxIPPanel::UpdateControls()
{
    m_ModeCombo->SetSelection(IsDynamic() ? 0 : 1);
    RefreshFields();
}

void dxIPPanel::OnModeChanged(wxCommandEvent& /*event*/)
{
    const wxString address = m_ModeCombo->GetSelection() == 0 ? wxString(ZERO_ADDRESS) : wxString();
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
}

void dxIPPanel::OnSetToDefault(wxCommandEvent& /*event*/)
{
    m_ModeCombo->SetSelection(1);
    const auto& mac = g_Kobli->m_MacAddress;
    g_Kobli->m_IpAddress.SetValue(wxString::Format("2.%u.%u.%u", unsigned(mac[3]), unsigned(mac[4]), unsigned(mac[5])));
    g_Kobli->m_SubnetMask.SetValue("255.0.0.0");
    g_Kobli->m_DhcpServerEnabled.SetValue(true);
    RefreshFields();
}
