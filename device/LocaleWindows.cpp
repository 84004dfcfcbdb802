/*
 * Supplies the locale helpers for Windows: the program's folder comes from the module's path, and
 * the languages from the user's display-language list, falling back to the user's default UI
 * language. Catalogues ship with the program, and the system's texts need no locale to be set.
 */
#include "device/LocalePlatform.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include <windows.h>

#include <cwchar>

wxString dxProgramFolder()
{
    wchar_t path[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameW(nullptr, path, DWORD(sizeof path / sizeof path[0]));
    // A result that fills the whole buffer means the path was cut short, so it is treated as
    // unknown.
    if (n == 0 || n >= sizeof path / sizeof path[0])
        return wxString();
    return wxFileName(wxString(path, n)).GetPath();
}

std::vector<wxString> dxPreferredLanguages()
{
    std::vector<wxString> languages;
    ULONG count = 0;
    ULONG size = 0;
    // The first call, with no buffer, only asks how many wide characters are needed. The list
    // holds names each ending in a null, with an empty name at the end, which the loop stops at.
    if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) && size > 0)
    {
        std::vector<wchar_t> names(size);
        if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, names.data(), &size))
            for (const wchar_t* name = names.data(); name < names.data() + names.size() && *name;
                 name += wcslen(name) + 1)
            {
                wxString lang(name);
                // Windows writes "de-DE" while the translations expect "de_DE".
                lang.Replace("-", "_");
                languages.push_back(lang);
            }
    }
    // Used only when the display-language list gave nothing, and then it adds the one default UI
    // language.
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

wxString dxSystemCatalogueFolder()
{
    return wxString();  // the toolkit's catalogues come with the program
}

bool dxFollowSystemMessagesLocale()
{
    return true;  // the system's texts follow the display language by themselves
}

void dxSystemMessagesInLanguage(const wxString&)
{
}
