/*
 * Builds the Remote Control wizard page: a check box bound to g_Kobli's m_RemoteEnabled property,
 * an info line and a picture at the right. The constructor lays the page out and reads the current
 * flag once. UpdateControls rewrites the info line from the device's IP address and puts the check
 * box back in step with the property. The check box handler writes straight into the property, so
 * the page keeps no copy of the setting.
 */
#include "wizard/RemotePanel.h"

#include "device/Kobli.h"
#include "resources/Pictures.h"
#include "device/Accessible.h"
#include "wizard/PageRow.h"
#include "wizard/Style.h"

#include <wx/bitmap.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

wxIMPLEMENT_CLASS(dxRemotePanel, dxBasePanel);

// clang-format off
wxBEGIN_EVENT_TABLE(dxRemotePanel, dxBasePanel)
    EVT_CHECKBOX(dxRemotePanel::ID_ENABLE, dxRemotePanel::OnEnableRemote)
wxEND_EVENT_TABLE()
// clang-format on

dxRemotePanel::dxRemotePanel(wxWindow* parent) : dxBasePanel(parent)
{
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    auto* column = new wxBoxSizer(wxVERTICAL);
    // The title comes from the page that the RemoteEnabled field belongs to.
    dxAddTitle(this, column, dxFieldPage(dxKobliField::RemoteEnabled));

    // The label is the check box's own, so that a click on it toggles the box and
    // screen readers name the box by it.
    m_EnableCheck = new wxCheckBox(this, ID_ENABLE, _("Enable Remote"), wxDefaultPosition, wxDefaultSize, 0,
                                   wxDefaultValidator, "check");
    m_EnableCheck->SetForegroundColour(dxTEXT_COLOUR);
    dxLabelByOwnText(m_EnableCheck);
    dxShowFocusOn(m_EnableCheck, m_EnableCheck);
    column->Add(m_EnableCheck, 0, wxALL, 10);
    // Read here too, so the box is right even before UpdateControls first runs.
    m_EnableCheck->SetValue(g_Kobli->m_RemoteEnabled.GetValue());

    // Sized by its text, which UpdateControls sets before the page shows.
    m_InfoText = dxCreateText(this, _("Point your browser to:\n123.123.123.123"), dxDETAIL_POINTS);
    column->Add(m_InfoText, 0, wxEXPAND | wxALL, 10);
    sizer->Add(column, 1, wxEXPAND);

    auto* pictureColumn = new wxBoxSizer(wxVERTICAL);
    pictureColumn->AddStretchSpacer(1);
    pictureColumn->Add(new wxStaticBitmap(this, wxID_ANY, dxPictureBundle(dxPicture::Remote), wxDefaultPosition,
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
    // The new label can be longer or shorter than the old one, so the page is laid out again and
    // fully redrawn.
    Relayout();
    Refresh(true);
}

void dxRemotePanel::OnEnableRemote(wxCommandEvent& event)
{
    // Written at once, with no undo step and no confirmation; the property is the only store of
    // the choice.
    g_Kobli->m_RemoteEnabled.SetValue(event.IsChecked());
}
