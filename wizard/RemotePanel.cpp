#include "wizard/RemotePanel.h"

#include "device/Kobli.h"
#include "resources/Pictures.h"
#include "wizard/PageRow.h"
#include "wizard/Style.h"

#include <wx/bitmap.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

wxIMPLEMENT_CLASS(dxRemotePanel, dxBasePanel);

wxBEGIN_EVENT_TABLE(dxRemotePanel, dxBasePanel) EVT_CHECKBOX(dxRemotePanel::ID_ENABLE, dxRemotePanel::OnEnableRemote)
    wxEND_EVENT_TABLE()

        dxRemotePanel::dxRemotePanel(wxWindow* parent)
    : dxBasePanel(parent)
{
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    auto* column = new wxBoxSizer(wxVERTICAL);
    dxAddTitle(this, column, _("Remote Control"));

    m_EnableCheck = new wxCheckBox(this, ID_ENABLE, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                   wxDefaultValidator, "check");
    dxAddLabelledRow(this, column, _("Enable Remote"), 120, m_EnableCheck);
    m_EnableCheck->SetValue(g_Kobli->m_RemoteEnabled.GetValue());

    m_InfoText = dxCreateText(this, _("Point your browser to:\n123.123.123.123"), dxDETAIL_POINTS, wxSize(120, 100));
    column->Add(m_InfoText, 0, wxEXPAND | wxALL, 10);
    sizer->Add(column, 1, wxEXPAND);

    auto* pictureColumn = new wxBoxSizer(wxVERTICAL);
    pictureColumn->AddStretchSpacer(1);
    pictureColumn->Add(new wxStaticBitmap(this, wxID_ANY, dxBitmapFromXpm(dxRemotePictureXpm()), wxDefaultPosition,
                                          wxDefaultSize, 0, "staticBitmap"),
                       0, wxEXPAND);
    sizer->Add(pictureColumn, 1, wxALIGN_CENTER_VERTICAL);

    FinishPage(sizer);
}

void dxRemotePanel::UpdateControls()
{
    const wxString& address = g_Kobli->m_IpAddress.GetValue();
    if (address == "0.0.0.0")
        m_InfoText->SetLabel(_("Please configure a static IP Address"));
    else
        m_InfoText->SetLabel(wxString::Format(_("Point your browser to: %s"), address));
    m_EnableCheck->SetValue(g_Kobli->m_RemoteEnabled.GetValue());
    Refresh(true);
}

void dxRemotePanel::OnEnableRemote(wxCommandEvent& event)
{
    g_Kobli->m_RemoteEnabled.SetValue(event.IsChecked());
}
