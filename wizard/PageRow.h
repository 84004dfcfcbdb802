// Building blocks shared by the settings pages.
#pragma once

#include <wx/string.h>

#include <vector>

class wxBitmapBundle;
class wxColour;
class wxFileDialog;
class wxSizer;
class wxStaticText;
class wxWindow;

// A labelled row: a field label (body font, the page's colour) followed by `control`,
// in a new horizontal sizer that is added to `column` with wxEXPAND | wxALL, border 10.
// The label comes before the control in keyboard order, which also makes it the
// control's name for screen readers. Returns the row; the label is stored in *label
// when given.
wxSizer* dxAddLabelledRow(wxWindow* page, wxSizer* column, const wxString& text, wxWindow* control,
                          int controlFlags = 0, wxStaticText** label = nullptr);

// Gives each label the width of the widest of them, measured in its own font, and of
// `laterTexts` (texts a label may show later), so that the fields of a page start on
// one column at any text size and a label that changes text still fits.
void dxAlignLabels(const std::vector<wxStaticText*>& labels, const std::vector<wxString>& laterTexts = {});

// Reads a number typed by the user with the leading-integer rule. Values below 0 are
// returned as they are; callers treat them as out of range.
long long dxTypedNumber(const wxString& text);
// The upper end of every number field's range: above any value a setting can hold,
// so that the toolkit never clamps a typed number and the model can mark it instead.
constexpr int dxNUMBER_FIELD_MAX = 99999;

// The full path a file dialog ended with. The toolkit's own dialog reports GetPath only
// once it has really been shown; a dialog answered by a modal hook (as in the tests)
// still has the directory and name it was given, so these are used then.
wxString dxChosenPath(const wxFileDialog& dialog);

// The Save and Load pages are built alike: the question as title, one button below it,
// a line under it that says what the last save or load did (empty at first; the page
// owns it and gets it in `resultLine`), and the picture at the bottom right. Returns
// the page's sizer, ready for FinishPage.
wxSizer* dxCreateFilePageSizer(wxWindow* page, const wxString& question, int buttonId, const wxString& buttonLabel,
                               const wxBitmapBundle& picture, wxStaticText** resultLine);

// Marks a field with what the device model's check found: a tinted background and the
// reason as its tool tip for an invalid value or a warning, the normal look otherwise.
struct dxFieldCheck;
void dxMarkField(wxWindow* control, const dxFieldCheck& check);
// The same, and the reason in words under the field: `reason` (from dxAddReasonText)
// shows "Not programmable: <why>" or "Check: <why>" and is hidden for a valid value,
// so neither colour nor a tool tip is the only sign. Lays the page out again when
// the reason appears, changes or goes.
void dxMarkField(wxWindow* control, wxStaticText* reason, const dxFieldCheck& check);
// An empty, hidden detail text for a field's reason, added to `column` under the
// field's row; the page owns it.
wxStaticText* dxAddReasonText(wxWindow* page, wxSizer* column);
extern const wxColour dxINVALID_COLOUR;
extern const wxColour dxWARNING_COLOUR;
