#include "wizard/SavePanel.h"

#include "config/ConfigFile.h"
#include "device/Kobli.h"
#include "resources/Pictures.h"
#include "wizard/PageRow.h"
#include "wizard/Style.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>

#include <cstdio>

wxIMPLEMENT_CLASS(dxSavePanel, dxBasePanel);

wxBEGIN_EVENT_TABLE(dxSavePanel, dxBasePanel)
    EVT_BUTTON(dxSavePanel::ID_SAVE, dxSavePanel::OnSave)
wxEND_EVENT_TABLE()

namespace {
const char* const WILDCARD = "Kobli Configuration Files(*.kob)|*.kob";
}

dxSavePanel::dxSavePanel(wxWindow* parent)
    : dxBasePanel(parent)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* textSizer = new wxBoxSizer(wxVERTICAL);
    dxAddTitle(this, textSizer, "Save my Kobli's configuration?");
    textSizer->Add(new wxButton(this, ID_SAVE, "Save to file", wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, "button"),
                   0, wxALL, 10);
    sizer->Add(textSizer, 0, wxALL, 0);

    auto* pictureRow = new wxBoxSizer(wxHORIZONTAL);
    pictureRow->AddStretchSpacer(1);
    pictureRow->Add(new wxStaticBitmap(this, wxID_ANY, wxBitmap(dxSavePictureXpm()), wxDefaultPosition,
                                       wxDefaultSize, 0, "staticBitmap"),
                    0, wxEXPAND);
    sizer->Add(pictureRow, 1, wxALIGN_CENTER_HORIZONTAL);
    FinishPage(sizer);
}

bool dxSavePanel::SaveConfiguration(const wxString& path)
{
    const dxConfigResult result = dxSaveConfiguration(*g_Kobli, path);
    if (!result.Ok())
        wxMessageBox(result.message, "Error", wxOK | wxCENTRE | wxICON_ERROR);
    return result.Ok();
}

void dxSavePanel::OnSave(wxCommandEvent& /*event*/)
{
    std::fputs("Save\n", stdout);
    std::fflush(stdout);
    wxFileDialog dialog(this, "Save my Kobli's configuration", wxEmptyString, "Kobli.kob", WILDCARD,
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize, "filedlg");
    if (dialog.ShowModal() != wxID_OK)
        return;
    const wxString chosen = dxChosenPath(dialog);
    const wxString path = dxConfigSavePath(chosen);
    // The dialog asked about replacing the name it was given; when the suffix makes it
    // another name, ask about that file before replacing it.
    if (path != chosen && wxFileName::FileExists(path) &&
        wxMessageBox(wxString::Format("The file \"%s\" already exists. Do you want to replace it?", path),
                     "Save my Kobli's configuration", wxYES_NO | wxNO_DEFAULT | wxCENTRE | wxICON_QUESTION,
                     this) != wxYES)
        return;
    SaveConfiguration(chosen);
}
