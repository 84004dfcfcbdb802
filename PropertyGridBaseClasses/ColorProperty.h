// An RGBA colour, written as the text "(r,g,b)" with "Alpha: a" appended when the
// colour is not opaque, and edited in the grid with a colour row that offers alpha.
#pragma once

#include "PropertyGridBaseClasses/Property.h"

#include <wx/colour.h>

class bxColorProperty : public bxProperty
{
public:
    // No owner, empty label, white.
    bxColorProperty();
    bxColorProperty(bxObjectWithProperties* owner, const wxString& label, const wxString& name = wxPG_LABEL,
                    int flags = 0, const wxColour& colour = *wxWHITE);
    // Base Init, then stores the colour (no changed mark).
    void Init(bxObjectWithProperties* owner, const wxString& label, const wxString& name = wxPG_LABEL, int flags = 0,
              const wxColour& colour = *wxWHITE);

    const wxColour& GetColour() const { return m_Colour; }
    // Sets the changed mark when red, green, blue or alpha differ.
    void SetColour(const wxColour& colour);

    // Reads a colour from a text as SetValue does: "(r,g,b)", "(r,g,b,a)" or
    // "(r,g,b)Alpha: a", blanks allowed around the numbers. Returns false, leaving
    // *colour untouched, when the text holds fewer than three numbers between its first
    // "(" and its last ")". Out-of-range parts: red below 0 or above 255 gives 0, green
    // and blue above 255 give 0, a negative green or blue keeps its low byte.
    static bool ParseColourText(const wxString& text, wxColour* colour);
    // The colour from a number: red = bits 16-23, green = bits 8-15, blue = bits 0-7,
    // alpha 255.
    static wxColour ColourFromNumber(long number);

    using bxProperty::GetValueAsString;
    // A wxColourProperty row with the attribute "HasAlpha" set.
    wxPGProperty* AddPropertyToPropertyGrid(bxPropertyGrid* grid) override;
    // Attribute m_XmlName = the value text.
    void SaveToXml(wxXmlNode* element) override;
    // Takes the row's colour (no changed mark); false.
    bool SetValueFromGrid(wxPGProperty* gridProperty, bxProperty* previous) override;
    void* CloneValue() override;
    void RestoreValue(const void* copy) override;
    void DeleteValue(void* copy) override;
    // A long variant through ColourFromNumber; anything else as text through
    // ParseColourText (an unreadable text leaves the colour). No changed mark.
    void SetValue(wxVariant value, int index) override;
    // Unspecified row when its colour differs from this one.
    void MergeIntoGridProperty(wxPGProperty* gridProperty) override;
    // "(%d,%d,%d)" of red, green, blue, then "Alpha: %d" when alpha is not 255.
    wxString GetValueAsString(int argFlags) override;
    // Always 0.
    int Compare(bxProperty* other) override;
    // red * 65536 + green * 256 + blue.
    int GetValueAsInt() override;
    // A null variant: colour rows are not refreshed from values.
    wxVariant GetVariant() override;
    // One integer item (GetValueAsInt) under m_Position; alpha is not carried. Reading
    // gives an opaque colour (no changed mark); equal when red, green and blue match.
    void WriteToTlv(bxTlv& stream) override;
    void ReadFromTlv(bxTlv& stream) override;
    bool EqualsTlv(bxTlv& stream) override;

protected:
    wxColour m_Colour;

private:
    wxDECLARE_DYNAMIC_CLASS(bxColorProperty);
};
