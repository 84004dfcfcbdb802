#pragma once
// The program's language: the catalogues of the user's language, English when none fits.

#include <wx/string.h>
#include <wx/translation.h>

// _() for an English text that holds characters beyond ASCII, written as UTF-8: _()
// converts its argument through the C library's locale, which may be "C".
#define dxTR_UTF8(s) wxGetTranslation(wxString::FromUTF8(s))

// The text domain of the program's own catalogues (kobli-setup.mo).
extern const char* const dxTEXT_DOMAIN;

// When the toolkit's own catalogue (its texts: OK, Cancel, file dialogs, its error
// messages) is loaded: at once, or by dxLoadToolkitTranslations(), so that a program
// that shows a window first does not parse it on the way there.
enum class dxToolkitCatalogue
{
    Now,
    Later
};

// Installs a new wxTranslations as the toolkit's current one (it owns it), for the
// language the system asks for (LANGUAGE, LC_ALL, LC_MESSAGES, LANG on Linux, the
// user's display language on Windows). Folders searched for
// <folder>/<lang>/LC_MESSAGES/<domain>.mo, first match wins: KOBLI_LOCALE_DIR when
// set, <program folder>/locale, <program folder>/../share/locale, then the toolkit's
// <prefix>/share/locale. Adds the program's catalogue, and the toolkit's own (wxstd)
// now or, with Later, when dxLoadToolkitTranslations() is called; ours wins where both
// translate a text. Sets the C library's LC_MESSAGES from the environment (never
// LC_NUMERIC). Needs no application object (the command line uses it before there is
// one). Never fails: without a catalogue for the language the texts stay English.
// Returns the name of the catalogue language in use ("de", "fr_FR"...), or "en".
wxString dxInstallTranslations(dxToolkitCatalogue toolkit = dxToolkitCatalogue::Now);

// Loads the toolkit's catalogue that dxInstallTranslations(Later) left out, keeping
// ours in front; does nothing when nothing waits (English, already loaded, or the
// translations were replaced since). Call it before the toolkit's texts can show.
void dxLoadToolkitTranslations();
