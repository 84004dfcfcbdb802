// Names for screen readers where the toolkit gives none of its own.
#pragma once

#include <wx/string.h>

class wxWindow;

// Sets the name by which screen readers announce `control` (its visible label, as a
// rule). On GTK the name goes to the widget's accessible object (and to a combo box's
// entry or a list box's list, which is what takes the keyboard); on Windows a control
// is named after the label just before it in keyboard order, which the pages keep, so
// nothing is done there. Does nothing when the window has no native widget yet.
void dxSetAccessibleName(wxWindow* control, const wxString& name);

// Tells screen readers that `control` (a check box) is labelled by its own text: GTK
// would otherwise take the text before it in keyboard order (a page title) as its
// label. Nothing to do elsewhere.
void dxLabelByOwnText(wxWindow* control);

// The name screen readers announce for `control` as GTK has it (of the part that takes
// the keyboard); elsewhere the window's name. Empty when there is none. For tests.
wxString dxGetAccessibleName(wxWindow* control);
