// An enumeration whose grid row also accepts a typed number inside limits.
#pragma once

#include "PropertyGridBaseClasses/Property.h"

#include <wx/propgrid/property.h>

#include <climits>

class bxEditEnumProperty : public bxProperty
{
public:
    // No choices: holds the number 0 as a typed number (index -1).
    bxEditEnumProperty();
    // `index` must be below the number of choices (debug builds assert).
    bxEditEnumProperty(bxObjectWithProperties* owner, const wxString& label, const wxPGChoices& choices,
                       const wxString& name = wxPG_LABEL, int flags = 0, int index = 0);
    // Base Init, copies the choices, selects the choice at `index` (value and label).
    void Init(bxObjectWithProperties* owner, const wxString& label, const wxPGChoices& choices,
              const wxString& name = wxPG_LABEL, int flags = 0, int index = 0);

    int GetValue() const { return m_Value; }
    // Position of the selected choice; -1 for a typed number that is no choice's value.
    int GetIndex() const { return m_Index; }
    const wxString& GetText() const { return m_Text; }
    const wxPGChoices& GetChoices() const { return m_Choices; }
    void SetLimits(int min, int max);
    int GetMin() const { return m_Min; }
    int GetMax() const { return m_Max; }
    // Outside the limits: a message box "Please fill in a value between %d and %d" and
    // no change. Otherwise selects the choice of that value (or index -1 with the number
    // as text); sets the changed mark when value or index differ.
    void SetValue(int value);
    // Numeric (always, in this program): SetValue of the text's leading integer.
    // Otherwise the text is stored and the choice with that label selected (-1 if none).
    void SetText(const wxString& text);

    using bxProperty::GetValueAsString;
    wxPGProperty* AddPropertyToPropertyGrid(bxPropertyGrid* grid) override;
    // The choice's value, or the text when index is -1.
    void SaveToXml(wxXmlNode* element) override;
    bool SetValueFromGrid(wxPGProperty* gridProperty, bxProperty* previous) override;
    void* CloneValue() override;
    void RestoreValue(const void* copy) override;
    void DeleteValue(void* copy) override;
    // A choice of the variant's value (a text that is no number: the choice with that
    // label), else a typed decimal number within the limits (outside them: message box
    // "Please fill in a number between %d and %d", no change); anything else changes
    // nothing.
    void SetValue(wxVariant value, int index) override;
    void MergeIntoGridProperty(wxPGProperty* gridProperty) override;
    // m_Text.
    wxString GetValueAsString(int argFlags) override;
    int Compare(bxProperty* other) override;
    int GetValueAsInt() override;
    double GetValueAsDouble() override;
    wxVariant GetVariant() override;
    bool IsNumeric() override;
    void WriteToTlv(bxTlv& stream) override;
    void ReadFromTlv(bxTlv& stream) override;
    bool EqualsTlv(bxTlv& stream) override;

protected:
    int m_Value = 0;
    int m_Index = 0;
    bool m_Numeric = true;
    wxString m_Text;
    wxPGChoices m_Choices;
    int m_Min = INT_MIN;
    int m_Max = INT_MAX;

private:
    wxDECLARE_DYNAMIC_CLASS(bxEditEnumProperty);
};
