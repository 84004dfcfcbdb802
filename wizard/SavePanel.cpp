/*
 * A wizard page with one button that asks for a file name and writes the global device object
 * there. OnSave runs AskAndSave. AskAndSave shows the save dialog. If dxConfigSavePath turns the
 * chosen name into a different one, it asks before replacing that file, then calls
 * SaveConfiguration. SaveConfiguration shows a message box on failure and sets the result line
 * under the button in either case. It then lays out the page again, because that line's length
 * changes.
 */
#include "wizard/SavePanel.h"

#include "wizard/Style.h"

#include "config/ConfigFile.h"
#include "device/Kobli.h"
#include "resources/Pictures.h"
#include "wizard/PageRow.h"

#include <wx/bitmap.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

wxIMPLEMENT_CLASS(dxSavePanel, dxBasePanel);

// clang-format off
wxBEGIN_EVENT_TABLE(dxSavePanel, dxBasePanel)
    EVT_BUTTON(dxSavePanel::ID_SAVE, dxSavePanel::OnSave)
wxEND_EVENT_TABLE()
// clang-format on

dxSavePanel::dxSavePanel(wxWindow* parent) : dxBasePanel(parent)
{
    FinishPage(dxCreateFilePageSizer(this, _("Save my Kobli's configuration?"), ID_SAVE, _("Save to file"),
                                     dxPictureBundle(dxPicture::Save), &m_ResultText));
}

bool dxSavePanel::SaveConfiguration(const wxString& path)
{
    // The result's Ok() decides the rest; on failure its message is what the box shows.
    const dxConfigResult result = dxSaveConfiguration(*g_Kobli, path);
    if (!result.Ok())
        wxMessageBox(result.message, _("Kobli Setup"), wxOK | wxCENTRE | wxICON_ERROR);
    // Both outcomes name the path after dxConfigSavePath, so the line shows the name as adjusted
    // rather than the raw argument.
    m_ResultText->SetLabelText(result.Ok() ? wxString::Format(_("Saved to %s"), dxConfigSavePath(path))
                                           : wxString::Format(_("Not saved: %s"), dxConfigSavePath(path)));
    // The label's length has changed, so the sizer must resize and re-place it.
    Layout();
    return result.Ok();
}

void dxSavePanel::OnSave(wxCommandEvent& /*event*/)
{
    AskAndSave();
}

bool dxSavePanel::AskAndSave()
{
    wxFileDialog dialog(this, _("Save my Kobli's configuration"), wxEmptyString, "Kobli.kob",
                        wxGetTranslation(dxCONFIG_WILDCARD), wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition,
                        wxDefaultSize, "filedlg");
    // Cancelling or closing the dialog returns false and leaves the result line as it was.
    if (dialog.ShowModal() != wxID_OK)
        return false;
    const wxString chosen = dxChosenPath(dialog);
    const wxString path = dxConfigSavePath(chosen);
    // The dialog asked about replacing the name it was given; when the suffix makes it
    // another name, ask about that file before replacing it.
    if (path != chosen && wxFileName::FileExists(path) &&
        wxMessageBox(wxString::Format(_("The file \"%s\" already exists. Do you want to replace it?"), path),
                     _("Kobli Setup"), wxYES_NO | wxNO_DEFAULT | wxCENTRE | wxICON_QUESTION, this) != wxYES)
        return false;
    // The unadjusted name is passed on; SaveConfiguration applies dxConfigSavePath itself for its
    // label.
    return SaveConfiguration(chosen);
}
