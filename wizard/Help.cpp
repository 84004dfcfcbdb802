/*
 * Provides the wizard's help texts and its About box. dxPageHelp maps a page index to a translated
 * paragraph, and dxShowPageHelp shows that paragraph in a modal dialog with an About button and a
 * Close button. dxShowAbout shows dxAboutText in a message box, either on its own or from the help
 * dialog. Pages 3 and 4 share one text, and an index outside 0 to 7 gives an empty text.
 */
#include "wizard/Help.h"

#include "wizard/About.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {
enum
{
    // The id of the About button in dxShowPageHelp. Its click is handled by the lambda bound to
    // that button there.
    ID_ABOUT = 6000,
};
}  // namespace

wxString dxPageHelp(int pageIndex)
{
    switch (pageIndex)
    {
    case 0:
        return _("Plug the Kobli into a USB port of this computer. This page finds it by itself and shows its "
                 "name and serial number. When it says the Kobli cannot be opened, follow the steps it shows. "
                 "You can also go on without a Kobli: save and load settings, and program a Kobli later.");
    case 1:
        return _("Save the settings you have now (those read from the Kobli, or those you loaded or edited) to a "
                 ".kob file, to keep them or to program other nodes with them. This step is optional.");
    case 2:
        return _("Load settings from a .kob file. They replace the settings on the following pages; the Kobli "
                 "itself only changes when you program it. This step is optional.");
    case 3:
    // Both port pages share one text, which speaks of "the DMX port" without naming which one.
    case 4:
        return _("Choose whether the DMX port sends DMX (output) or receives it (input), and the protocol it "
                 "carries on the network: Art-Net, sACN or ShowNet. For Art-Net set the Sub-Net and the "
                 "universe within it; the line below shows the port-address a console patches. For sACN and "
                 "ShowNet set the universe number.");
    case 5:
        return _("Dynamic: the Kobli takes its address from a DHCP server. Static: type the IP address and "
                 "subnet mask. \"Set to Default\" gives the Kobli a static address in the 2.x.x.x network, as "
                 "lighting networks often use.");
    case 6:
        return _("The name helps you tell several nodes apart (up to 16 characters). The LED shows the Kobli's "
                 "status, or it is an RGB fixture of its own at the DMX address you set.");
    case 7:
        return _("Remote control lets you control the Kobli from a web browser at its IP address; it needs a "
                 "static address. Then press \"Program and Exit\" to send every setting to the Kobli.");
    // Any other index, negative ones included, gives an empty text, and dxShowPageHelp then opens
    // a dialog with only its buttons.
    default:
        return wxString();
    }
}

wxString dxAboutText()
{
    // The address only where the build was given one.
    const wxString url = wxString::FromUTF8(KOBLI_ABOUT_URL);
    // With no address, the second line is left out, so the text does not end in a lone newline
    // after the version.
    if (url.empty())
        return wxString::Format(_("Kobli Setup %s"), KOBLI_ABOUT_VERSION);
    return wxString::Format(_("Kobli Setup %s\n%s"), KOBLI_ABOUT_VERSION, url);
}

void dxShowAbout(wxWindow* parent)
{
    wxMessageBox(dxAboutText(), _("Kobli Setup"), wxOK | wxICON_INFORMATION, parent);
}

void dxShowPageHelp(wxWindow* parent, int pageIndex)
{
    wxDialog dialog(parent, wxID_ANY, _("Kobli Setup"), wxDefaultPosition, wxDefaultSize,
                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* text = new wxStaticText(&dialog, wxID_ANY, dxPageHelp(pageIndex));
    // About 60 characters a line, whatever the font's size.
    text->Wrap(dialog.GetCharWidth() * 60);
    sizer->Add(text, 1, wxEXPAND | wxALL, dialog.FromDIP(12));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* about = new wxButton(&dialog, ID_ABOUT, _("&About Kobli Setup"));
    // The dialog is captured by reference. This works because it lives on the stack until
    // ShowModal returns, and the About box is parented to it so it opens above it.
    about->Bind(wxEVT_BUTTON, [&dialog](wxCommandEvent&) { dxShowAbout(&dialog); });
    buttons->Add(about, 0, wxRIGHT, dialog.FromDIP(6));
    buttons->AddStretchSpacer(1);
    auto* close = new wxButton(&dialog, wxID_CLOSE);
    close->SetDefault();
    buttons->Add(close);
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, dialog.FromDIP(12));
    // Escape and the Close button both end the modal loop with wxID_CLOSE.
    dialog.SetEscapeId(wxID_CLOSE);
    dialog.SetAffirmativeId(wxID_CLOSE);
    // The dialog is sized to the wrapped text and the buttons, and wxRESIZE_BORDER still lets the
    // user make it larger.
    dialog.SetSizerAndFit(sizer);
    // Focus starts on Close, so a key press closes the dialog rather than opening the About box.
    close->SetFocus();
    dialog.ShowModal();
}
