/*
 * Supplies the locale helpers for POSIX systems: the program's folder comes from /proc/self/exe,
 * the languages from the environment, the catalogue folder from the install prefix, and the
 * messages category from setlocale.
 */
#include "device/LocalePlatform.h"

#include <wx/arrstr.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <unistd.h>

#include <climits>
#include <clocale>

wxString dxProgramFolder()
{
    char path[PATH_MAX];
    // readlink adds no terminating null, so the length it returns is passed on; a result of 0 or
    // less means the folder is unknown.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return wxString();
    return wxFileName(wxString::FromUTF8(path, size_t(n))).GetPath();
}

std::vector<wxString> dxPreferredLanguages()
{
    std::vector<wxString> languages;
    wxString value;
    if (wxGetEnv("LANGUAGE", &value))
        for (const wxString& item : wxSplit(value, ':'))
            if (!item.empty())
                languages.push_back(item);
    // LANGUAGE's entries come first. After them, only the first non-empty variable of the three is
    // added, and it may repeat one of those entries.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (wxGetEnv(name, &value) && !value.empty())
        {
            languages.push_back(value.BeforeFirst('.').BeforeFirst('@'));
            break;
        }
    return languages;
}

wxString dxSystemCatalogueFolder()
{
    return wxGetInstallPrefix() + "/share/locale";
}

bool dxFollowSystemMessagesLocale()
{
    return std::setlocale(LC_MESSAGES, "") != nullptr;
}

void dxSystemMessagesInLanguage(const wxString& language)
{
    // LANGUAGE is changed only when C.UTF-8 could be set, so a failure leaves the environment as
    // it was.
    if (std::setlocale(LC_MESSAGES, "C.UTF-8"))
        wxSetEnv("LANGUAGE", language);
}
