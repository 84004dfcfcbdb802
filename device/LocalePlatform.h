// The program's place and the user's language as each platform keeps them, for the
// translations. None of these needs an application object.
#pragma once

#include <wx/string.h>

#include <vector>

// The folder of the running program; empty when the system does not tell.
wxString dxProgramFolder();

// The languages the user asks for, best first, with "_" before the region ("de_DE",
// "fr"): on Windows the user's display languages (not the formats' language); elsewhere
// LANGUAGE's colon-separated list, then the first of LC_ALL, LC_MESSAGES, LANG without
// encoding and modifier ("de_DE.UTF-8@euro" gives "de_DE"). Empty when none is named.
std::vector<wxString> dxPreferredLanguages();

// The folder where the system installs the toolkit's own catalogues
// (<prefix>/share/locale); empty where the program ships them itself (Windows).
wxString dxSystemCatalogueFolder();

// Sets the C library's messages category (never numbers) from the environment, so
// that the system's and GTK's own texts follow the user. False when the system has no
// locale of the name asked for; true where there is nothing to set (Windows).
bool dxFollowSystemMessagesLocale();

// For a language whose system locale is missing: the C library's messages taken from
// C.UTF-8 with LANGUAGE naming `language`, so that GTK's texts come in it beside ours.
// Leaves everything as it was when C.UTF-8 is missing too; nothing on Windows.
void dxSystemMessagesInLanguage(const wxString& language);
