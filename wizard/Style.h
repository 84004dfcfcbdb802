// The wizard's one visual style: dark content panel, grey text, Swiss fonts.
#pragma once

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxStaticText;
class wxWindow;

extern const wxColour dxBACKGROUND_COLOUR;  // RGB (40, 40, 40)
extern const wxColour dxTEXT_COLOUR;        // RGB (150, 150, 150)
extern const wxColour dxFOCUS_TEXT_COLOUR;  // RGB (240, 240, 240): the label of the field with the keyboard

constexpr int dxTITLE_POINTS = 15;   // page titles and field labels
constexpr int dxDETAIL_POINTS = 10;  // detail lines

// Swiss family, normal style and weight, no underline, default face, at the given size.
wxFont dxMakeFont(int points);

// A static text in the wizard's colour and font, child of parent (which owns it).
wxStaticText* dxCreateText(wxWindow* parent, const wxString& label, int points, const wxSize& size = wxDefaultSize);
// A field label: the wizard's colour in the body font (the parent's), child of parent.
wxStaticText* dxCreateLabel(wxWindow* parent, const wxString& label);
// While `control` has the keyboard, `text` (its label, or the control itself) is drawn
// in dxFOCUS_TEXT_COLOUR: the toolkit's own focus ring hardly shows on the dark page.
void dxShowFocusOn(wxWindow* control, wxWindow* text);

// Texts that wrap to the width they are given instead of widening the window. The
// whole text is kept with the control; dxWrapTexts breaks it again for a new width.
// Detail texts (dxCreateText at dxDETAIL_POINTS) wrap by themselves.
void dxMakeWrapping(wxStaticText* text);
bool dxIsWrapping(const wxStaticText* text);
// The whole text of a wrapping text, as given, without the breaks the wrapping put
// in (the label of any other text).
wxString dxWholeText(const wxStaticText* text);
// Sets the whole text of a wrapping text and breaks it at the width it had last (or
// at `width` when given).
void dxSetWrappingLabel(wxStaticText* text, const wxString& label, int width = -1);
// Breaks every shown wrapping text under `window` to the width of the sizer that
// holds it (less its borders), or to `width` when that is given. Returns whether any
// text changed.
bool dxWrapTexts(wxWindow* window, int width = -1);

class wxSizer;

// Creates a page title (15 points) and adds it to sizer with wxEXPAND | wxALL, border 10.
wxStaticText* dxAddTitle(wxWindow* page, wxSizer* sizer, const wxString& title);
