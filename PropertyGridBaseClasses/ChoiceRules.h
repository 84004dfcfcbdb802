// Rules the two enumeration kinds share (bxEnumProperty, bxEditEnumProperty): finding
// a choice by value and the undo copy of their state. A number becomes a choice value
// through bxTruncateToInt (Property.h).
#pragma once

#include <wx/propgrid/property.h>
#include <wx/string.h>

// Position of the first choice whose value is `value`; -1 when there is none.
int bxChoiceWithValue(const wxPGChoices& choices, int value);

// Undo copy of an enumeration: value, position of the selected choice, shown text.
struct bxChoiceCopy
{
    int value;
    int index;
    wxString text;

    // A new heap copy, owned by the caller and freed with Delete.
    static void* Make(int value, int index, const wxString& text);
    // Puts a copy made by Make back; a null copy changes nothing.
    static void Restore(const void* copy, int* value, int* index, wxString* text);
    static void Delete(void* copy);
};
