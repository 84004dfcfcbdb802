#include "i18n/Translations.h"
#include "i18n/CatalogueCheck.h"
#include "device/LocalePlatform.h"

#include <wx/dir.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include <string>
#include <vector>

const char* const dxTEXT_DOMAIN = "kobli-setup";

namespace {

// Finds <prefix>/<lang>/LC_MESSAGES/<domain>.mo in a fixed list of folders, the
// first match winning; needs nothing of the toolkit but its base.
class FolderLoader : public wxTranslationsLoader
{
public:
    FolderLoader()
    {
        wxString extra;
        if (wxGetEnv("KOBLI_LOCALE_DIR", &extra) && !extra.empty())
            m_Prefixes.push_back(extra);
        // The folder of the running program: the toolkit's own lookup (wxStandardPaths)
        // needs an application object, and the command line is translated before there is one.
        const wxString program = dxProgramFolder();
        if (!program.empty())
        {
            m_Prefixes.push_back(program + wxFILE_SEP_PATH + "locale");  // build tree, Windows, portable
            m_Prefixes.push_back(wxFileName(program + "/../share/locale").GetAbsolutePath());  // <prefix>/bin
        }
        // The toolkit's own catalogues, where its package installs them.
        const wxString system = dxSystemCatalogueFolder();
        if (!system.empty())
            m_Prefixes.push_back(system);
    }

    wxMsgCatalog* LoadCatalog(const wxString& domain, const wxString& lang) override
    {
        const wxString path = Find(domain, lang);
        return path.empty() ? nullptr : LoadChecked(path, domain);
    }

    // The catalogue with every translation whose format differs from its original's,
    // and an unsafe plural expression, left out (those messages stay English): a
    // broken or hostile file must not crash the program or make it write memory.
    static wxMsgCatalog* LoadChecked(const wxString& path, const wxString& domain)
    {
        wxLogNull quiet;
        wxFile file;
        if (!file.Open(path))
            return nullptr;
        constexpr wxFileOffset MAX_SIZE = 16 * 1024 * 1024;  // far beyond any catalogue
        const wxFileOffset length = file.Length();
        if (length <= 0 || length > MAX_SIZE)
            return nullptr;
        std::string bytes(static_cast<std::size_t>(length), '\0');
        if (file.Read(&bytes[0], bytes.size()) != static_cast<ssize_t>(bytes.size()))
            return nullptr;
        dxCatalogueCheck checked = dxCheckCatalogue(bytes);
        if (!checked.ok)
            return nullptr;
        return wxMsgCatalog::CreateFromData(
            wxScopedCharBuffer::CreateNonOwned(checked.catalogue.data(), checked.catalogue.size()), domain);
    }

    wxArrayString GetAvailableTranslations(const wxString& domain) const override
    {
        wxArrayString langs;
        for (const wxString& prefix : m_Prefixes)
        {
            wxDir dir;
            if (!wxDirExists(prefix) || !dir.Open(prefix))
                continue;
            wxString lang;
            for (bool more = dir.GetFirst(&lang, wxEmptyString, wxDIR_DIRS); more; more = dir.GetNext(&lang))
                if (langs.Index(lang) == wxNOT_FOUND && !Find(domain, lang).empty())
                    langs.Add(lang);
        }
        return langs;
    }

    // The catalogue's file for that language; empty when no folder has it.
    wxString Find(const wxString& domain, const wxString& lang) const
    {
        for (const wxString& prefix : m_Prefixes)
        {
            const wxString path =
                prefix + wxFILE_SEP_PATH + lang + wxFILE_SEP_PATH + "LC_MESSAGES" + wxFILE_SEP_PATH + domain + ".mo";
            if (wxFileExists(path))
                return path;
        }
        return wxString();
    }

private:
    std::vector<wxString> m_Prefixes;
};

// The toolkit's catalogue, named after its version ("wxstd-3.2") where Debian installs
// it, or without (as some builds ship it).
const char* const TOOLKIT_DOMAINS[] = {"wxstd-" wxSTRINGIZE(wxMAJOR_VERSION) "." wxSTRINGIZE(wxMINOR_VERSION), "wxstd"};

// Adds a catalogue of the language set on the translations. The language of the
// original texts is given as unknown: naming English would make the toolkit build its
// whole table of languages (some 12 million instructions at start-up) only to spell
// "en_US", and we add catalogues only for a language other than English anyway.
bool AddCatalogue(wxTranslations& translations, const wxString& domain)
{
    return translations.AddCatalog(domain, wxLANGUAGE_UNKNOWN);
}

// The translations still waiting for the toolkit's catalogue, and ours, which must
// stay in front of it; null when nothing waits.
wxTranslations* g_Waiting = nullptr;

}  // namespace

wxString dxInstallTranslations(dxToolkitCatalogue toolkit)
{
    g_Waiting = nullptr;
    auto* translations = new wxTranslations();
    auto* loader = new FolderLoader();
    translations->SetLoader(loader);
    wxTranslations::Set(translations);
    wxString chosen = "en";
    // The first language asked for that is English or has our catalogue (as asked,
    // or without its region: de_AT takes de). A later one never overrides an earlier
    // English, so LANGUAGE=en keeps a German system's program English. Each is looked
    // up where it would be: listing every folder of the system's catalogues instead
    // cost as much as loading one.
    bool found = false;
    for (const wxString& asked : dxPreferredLanguages())
    {
        for (const wxString& lang : {asked, asked.BeforeFirst('_')})
            if (lang == "en" || lang == "C" || lang == "POSIX" || !loader->Find(dxTEXT_DOMAIN, lang).empty())
            {
                chosen = (lang == "C" || lang == "POSIX") ? wxString("en") : lang;
                found = true;
                break;
            }
        if (found)
            break;
    }
    // The messages category only (numbers stay in the C locale): GTK's own texts
    // (stock buttons, the file chooser) and the system's error texts follow the user.
    const bool systemLocale = dxFollowSystemMessagesLocale();
    if (chosen == "en" || chosen.StartsWith("en_"))
        return "en";
    // A language whose system locale is not generated (de_DE.UTF-8 asked for, only C
    // there): the C library would give GTK's texts ("Help", "Close", the file
    // dialogs) in English beside ours in German.
    if (!systemLocale)
        dxSystemMessagesInLanguage(chosen);
    translations->SetLanguage(chosen);
    if (toolkit == dxToolkitCatalogue::Later)
    {
        AddCatalogue(*translations, dxTEXT_DOMAIN);
        g_Waiting = translations;
        return chosen;
    }
    // The toolkit's own texts (OK, Cancel, file dialogs), then ours, which win.
    for (const char* domain : TOOLKIT_DOMAINS)
        if (AddCatalogue(*translations, domain))
            break;
    AddCatalogue(*translations, dxTEXT_DOMAIN);
    return chosen;
}

void dxLoadToolkitTranslations()
{
    wxTranslations* translations = g_Waiting;
    g_Waiting = nullptr;
    if (!translations || wxTranslations::Get() != translations)
        return;
    // A catalogue added later is searched first: ours once more after the toolkit's,
    // so that a text both translate keeps our wording.
    for (const char* domain : TOOLKIT_DOMAINS)
        if (AddCatalogue(*translations, domain))
            break;
    AddCatalogue(*translations, dxTEXT_DOMAIN);
}
