#include "wizard/DetectPanel.h"

#include "device/Kobli.h"
#include "resources/Pictures.h"
#include "wizard/Style.h"

#include <wx/bitmap.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace {
enum
{
    ID_TIMER = 6000,
};
constexpr int UPDATE_PERIOD_MS = 100;
}  // namespace

wxIMPLEMENT_CLASS(dxDetectPanel, dxBasePanel);

wxBEGIN_EVENT_TABLE(dxDetectPanel, dxBasePanel)
    EVT_TIMER(ID_TIMER, dxDetectPanel::OnTimer)
wxEND_EVENT_TABLE()

dxDetectPanel::dxDetectPanel(wxWindow* parent)
    : dxBasePanel(parent),
      m_Timer(this, ID_TIMER)
{
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);
    auto* textSizer = new wxBoxSizer(wxVERTICAL);

    m_TitleText = dxCreateText(this, wxEmptyString, dxTITLE_POINTS);
    textSizer->Add(m_TitleText, 0, wxEXPAND | wxALL, 10);
    m_DetailText = dxCreateText(this, wxEmptyString, dxDETAIL_POINTS);
    textSizer->Add(m_DetailText, 0, wxEXPAND | wxALL, 10);
    pageSizer->Add(textSizer, 0, wxALL, 0);

    auto* pictureRow = new wxBoxSizer(wxHORIZONTAL);
    pictureRow->AddStretchSpacer(1);
    auto* picture = new wxStaticBitmap(this, wxID_ANY, dxBitmapFromXpm(dxDetectPictureXpm()), wxDefaultPosition,
                                       wxDefaultSize, 0, "staticBitmap");
    pictureRow->Add(picture, 0, wxEXPAND | wxALL, 20);
    pageSizer->Add(pictureRow, 1, wxALIGN_CENTER_HORIZONTAL);

    UpdateState();
    m_Timer.Start(UPDATE_PERIOD_MS, wxTIMER_CONTINUOUS);
    FinishPage(pageSizer);
}

void dxDetectPanel::UpdateState()
{
    const int state = g_Kobli ? g_Kobli->m_State : 0;
    if (state == m_LastState)
        return;
    m_LastState = state;
    if (state != 0)
    {
        // The name as it is now; later edits show at the next change of state.
        m_TitleText->SetLabelText("I found my Kobli!\nIts name is '" + g_Kobli->m_DeviceName.GetValue() + "'");
        m_DetailText->SetLabelText(wxString::Format("Serialnumber: %u", g_Kobli->m_SerialNumber));
    }
    else
    {
        m_TitleText->SetLabelText("I cannot find my Kobli.. :(");
        m_DetailText->SetLabelText(wxEmptyString);
    }
    // The two-line text needs more room than the one-line one.
    Layout();
}

void dxDetectPanel::OnTimer(wxTimerEvent& /*event*/)
{
    UpdateState();
}
