// One value out of a fixed list of labelled choices (pairs of label and integer).
#pragma once

#include "PropertyGridBaseClasses/Property.h"

#include <wx/propgrid/property.h>

class bxEnumProperty : public bxProperty
{
public:
    bxEnumProperty();
    bxEnumProperty(bxObjectWithProperties* owner, const wxString& label, const wxPGChoices& choices,
                   const wxString& name = wxPG_LABEL, int flags = 0, int value = 0);
    // Base Init, copies the choices, then SetValue(value).
    void Init(bxObjectWithProperties* owner, const wxString& label, const wxPGChoices& choices,
              const wxString& name = wxPG_LABEL, int flags = 0, int value = 0);

    // The value of the selected choice (its integer, not its position).
    int GetValue() const { return m_Value; }
    // Label of the selected choice, or "?" when no choice has the value.
    const wxString& GetText() const { return m_Text; }
    // Sets the changed mark when the value differs, stores it and looks up its label
    // ("?" when no choice has it). The choice index is left as it was.
    void SetValue(int value);
    int GetChoiceIndex() const { return m_ChoiceIndex; }
    const wxPGChoices& GetChoices() const { return m_Choices; }
    wxPGChoices& GetChoices() { return m_Choices; }

    using bxProperty::GetValueAsString;
    wxPGProperty* AddPropertyToPropertyGrid(bxPropertyGrid* grid) override;
    void SaveToXml(wxXmlNode* element) override;
    bool SetValueFromGrid(wxPGProperty* gridProperty, bxProperty* previous) override;
    void* CloneValue() override;
    void RestoreValue(const void* copy) override;
    void DeleteValue(void* copy) override;
    // A null variant or no owner: nothing. Otherwise UpdateChoices on the owner, then
    // the choice whose value is the variant's number; none selects the first choice.
    void SetValue(wxVariant value, int index) override;
    void MergeIntoGridProperty(wxPGProperty* gridProperty) override;
    wxString GetValueAsString(int argFlags) override;
    wxString GetValueAsString() override;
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
    int m_ChoiceIndex = 0;
    wxString m_Text;
    wxPGChoices m_Choices;

private:
    wxDECLARE_DYNAMIC_CLASS(bxEnumProperty);
};
