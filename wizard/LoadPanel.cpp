/*
 * Gives the wizard page that loads a configuration file into the shared device object g_Kobli. The
 * button's click runs OnLoad, which asks for an existing file and passes its path to
 * LoadConfiguration. LoadConfiguration reads the file, marks loaded settings as the user's,
 * reports any failure in a message box and writes the outcome under the button.
 */
#include "wizard/LoadPanel.h"

#include "wizard/Style.h"

#include "config/ConfigFile.h"
#include "device/Kobli.h"
#include "resources/Pictures.h"
#include "wizard/PageRow.h"

#include <wx/bitmap.h>
#include <wx/filedlg.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

wxIMPLEMENT_CLASS(dxLoadPanel, dxBasePanel);

// clang-format off
wxBEGIN_EVENT_TABLE(dxLoadPanel, dxBasePanel)
    EVT_BUTTON(dxLoadPanel::ID_LOAD, dxLoadPanel::OnLoad)
wxEND_EVENT_TABLE()
// clang-format on

dxLoadPanel::dxLoadPanel(wxWindow* parent) : dxBasePanel(parent)
{
    FinishPage(dxCreateFilePageSizer(this, _("Load my Kobli's configuration?"), ID_LOAD, _("Load from file"),
                                     dxPictureBundle(dxPicture::Load), &m_ResultText));
}

bool dxLoadPanel::LoadConfiguration(const wxString& path)
{
    // The one result decides three things below: whether the settings are marked as the user's,
    // whether an error box shows, and which line the page shows.
    const dxConfigResult result = dxLoadConfiguration(*g_Kobli, path);
    // A loaded file is the user's choice: a node plugged in later must not replace it.
    if (result.Ok())
        g_Kobli->MarkUserSettings();
    // The wrong-version box keeps its own title; every other message is the program's.
    if (!result.Ok())
        wxMessageBox(result.message,
                     result.status == dxConfigStatus::WrongVersion ? wxString("Error") : _("Kobli Setup"),
                     wxOK | wxCENTRE | wxICON_ERROR);
    m_ResultText->SetLabelText(result.Ok() ? wxString::Format(_("Loaded %s: the pages show its settings."), path)
                                           : wxString::Format(_("Not loaded: %s"), path));
    // The new line can be longer or shorter than the last, so the page is laid out again.
    Layout();
    return result.Ok();
}

void dxLoadPanel::OnLoad(wxCommandEvent& /*event*/)
{
    wxString path;
    {
        // The block ends the file dialog before LoadConfiguration runs, so an error box never
        // shows over it.
        wxFileDialog dialog(this, _("Load my Kobli's configuration"), wxEmptyString, wxEmptyString,
                            wxGetTranslation(dxCONFIG_WILDCARD), wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition,
                            wxDefaultSize, "filedlg");
        if (dialog.ShowModal() == wxID_OK)
            path = dxChosenPath(dialog);
    }
    // A cancelled dialog leaves the path empty: nothing is loaded and the last result line stays.
    if (!path.IsEmpty())
        LoadConfiguration(path);
}
