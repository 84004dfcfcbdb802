// Help for each wizard page and the About box. The texts are compiled in: help works
// without a network and without files beside the program.
#pragma once

#include <wx/string.h>

class wxWindow;

// The short help of the page of that index (0 Detect ... 7 Remote control); empty out
// of range.
wxString dxPageHelp(int pageIndex);

// What the About box says: the program's name and version, its licence status and
// the project's address, one per line.
wxString dxAboutText();

// Shows the page's help in a modal dialog titled "Kobli Setup", with a button that
// opens the About box; returns when the dialog is closed.
void dxShowPageHelp(wxWindow* parent, int pageIndex);

// Shows the About box (a modal message box titled "Kobli Setup").
void dxShowAbout(wxWindow* parent);
