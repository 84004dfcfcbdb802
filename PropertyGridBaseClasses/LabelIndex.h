// A process-wide list of label texts, so equal labels can share one stored text.
#pragma once

#include <wx/list.h>
#include <wx/string.h>

// Toolkit pointer list of texts. The process-wide instance owns its texts.
WX_DECLARE_LIST(wxString, bxLabelList);

// The process-wide list; its texts are freed at exit.
bxLabelList& bxGetLabelList();
// A stored text equal to `text`: the first equal entry, or a new copy appended.
// The pointer stays valid until exit.
const wxString* bxInternLabel(const wxString& text);
