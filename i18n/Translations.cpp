#include "i18n/Translations.h"
#include "i18n/CatalogueCheck.h"

#include <wx/dir.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/translation.h>
#include <wx/utils.h>

#ifdef __WINDOWS__
#include <windows.h>
#else
#include <unistd.h>

#include <climits>
#include <clocale>
#endif

#include <cwchar>
#include <string>
#include <vector>

const char* const dxTEXT_DOMAIN = "kobli-setup";

namespace {

// The folder of the running program; empty when unknown. The toolkit's own lookup
// (wxStandardPaths) needs an application object, and the command line is translated
// before there is one.
wxString ProgramFolder()
{
#ifdef __WINDOWS__
    wchar_t path[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameW(nullptr, path, DWORD(sizeof path / sizeof path[0]));
    if (n == 0 || n >= sizeof path / sizeof path[0])
        return wxString();
    return wxFileName(wxString(path, n)).GetPath();
#else
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return wxString();
    return wxFileName(wxString::FromUTF8(path, size_t(n))).GetPath();
#endif
}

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
        const wxString program = ProgramFolder();
        if (!program.empty())
        {
            m_Prefixes.push_back(program + wxFILE_SEP_PATH + "locale");  // build tree, Windows, portable
            m_Prefixes.push_back(wxFileName(program + "/../share/locale").GetAbsolutePath());  // <prefix>/bin
        }
#ifndef __WINDOWS__
        // The toolkit's own catalogues, where its package installs them.
        m_Prefixes.push_back(wxGetInstallPrefix() + "/share/locale");
#endif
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

#ifdef __WINDOWS__
// The user's display languages, best first, as Windows keeps them ("de-DE" gives
// "de_DE"): the language of menus and dialogs, not the one of number and date
// formats, which may differ.
std::vector<wxString> PreferredLanguages()
{
    std::vector<wxString> languages;
    ULONG count = 0;
    ULONG size = 0;
    if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) && size > 0)
    {
        std::vector<wchar_t> names(size);
        if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, names.data(), &size))
            for (const wchar_t* name = names.data(); name < names.data() + names.size() && *name;
                 name += wcslen(name) + 1)
            {
                wxString lang(name);
                lang.Replace("-", "_");
                languages.push_back(lang);
            }
    }
    if (languages.empty())
    {
        wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
        if (LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), name, LOCALE_NAME_MAX_LENGTH, 0) > 0)
        {
            wxString lang(name);
            lang.Replace("-", "_");
            languages.push_back(lang);
        }
    }
    return languages;
}
#else
// The languages the user asks for, best first: LANGUAGE (a colon-separated list), then
// the first of LC_ALL, LC_MESSAGES, LANG; "de_DE.UTF-8@euro" gives "de_DE".
std::vector<wxString> PreferredLanguages()
{
    std::vector<wxString> languages;
    wxString value;
    if (wxGetEnv("LANGUAGE", &value))
        for (const wxString& item : wxSplit(value, ':'))
            if (!item.empty())
                languages.push_back(item);
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (wxGetEnv(name, &value) && !value.empty())
        {
            languages.push_back(value.BeforeFirst('.').BeforeFirst('@'));
            break;
        }
    return languages;
}
#endif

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
    for (const wxString& asked : PreferredLanguages())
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
#ifndef __WINDOWS__
    // The messages category only (numbers stay in the C locale): GTK's own texts
    // (stock buttons, the file chooser) and the system's error texts follow the user.
    std::setlocale(LC_MESSAGES, "");
#endif
    if (chosen == "en" || chosen.StartsWith("en_"))
        return "en";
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
