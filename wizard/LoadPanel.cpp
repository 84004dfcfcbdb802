#include "wizard/LoadPanel.h"

#include "config/ConfigFile.h"
#include "device/Kobli.h"
#include "resources/Pictures.h"
#include "wizard/PageRow.h"
#include "wizard/Style.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>

#include <cstdio>

wxIMPLEMENT_CLASS(dxLoadPanel, dxBasePanel);

wxBEGIN_EVENT_TABLE(dxLoadPanel, dxBasePanel)
    EVT_BUTTON(dxLoadPanel::ID_LOAD, dxLoadPanel::OnLoad)
wxEND_EVENT_TABLE()

namespace {
const char* const WILDCARD = "Kobli Configuration Files(*.kob)|*.kob";
}

dxLoadPanel::dxLoadPanel(wxWindow* parent)
    : dxBasePanel(parent)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* textSizer = new wxBoxSizer(wxVERTICAL);
    dxAddTitle(this, textSizer, "Load my Kobli's configuration?");
    textSizer->Add(new wxButton(this, ID_LOAD, "Load from file", wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, "button"),
                   0, wxALL, 10);
    sizer->Add(textSizer, 0, wxALL, 0);

    auto* pictureRow = new wxBoxSizer(wxHORIZONTAL);
    pictureRow->AddStretchSpacer(1);
    pictureRow->Add(new wxStaticBitmap(this, wxID_ANY, wxBitmap(dxLoadPictureXpm()), wxDefaultPosition,
                                       wxDefaultSize, 0, "staticBitmap"),
                    0, wxEXPAND);
    sizer->Add(pictureRow, 1, wxALIGN_CENTER_HORIZONTAL);
    FinishPage(sizer);
}

bool dxLoadPanel::LoadConfiguration(const wxString& path)
{
    const dxConfigResult result = dxLoadConfiguration(*g_Kobli, path);
    if (result.status == dxConfigStatus::WrongVersion)
        wxMessageBox("Wrong file version", "Error", wxOK | wxCENTRE);
    else if (!result.Ok())
        wxMessageBox(result.message, "Error", wxOK | wxCENTRE | wxICON_ERROR);
    return result.Ok();
}

void dxLoadPanel::OnLoad(wxCommandEvent& /*event*/)
{
    std::fputs("Load\n", stdout);
    std::fflush(stdout);
    wxString path;
    {
        wxFileDialog dialog(this, "Load my Kobli's configuration", wxEmptyString, wxEmptyString, WILDCARD,
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition, wxDefaultSize, "filedlg");
        if (dialog.ShowModal() == wxID_OK)
            path = dxChosenPath(dialog);
    }
    if (!path.IsEmpty())
        LoadConfiguration(path);
}
