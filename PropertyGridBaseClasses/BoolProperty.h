// A switch. XML text "True"/"False"; value texts "yes"/"no" (with flags) and
// "Yes"/"No" (display).
#pragma once

#include "PropertyGridBaseClasses/Property.h"

class bxBoolProperty : public bxProperty
{
public:
    bxBoolProperty();
    bxBoolProperty(bxObjectWithProperties* owner, const wxString& label, const wxString& name = wxPG_LABEL,
                   int flags = 0, bool value = false);
    // Base Init, then stores the value without touching the changed mark.
    void Init(bxObjectWithProperties* owner, const wxString& label, const wxString& name = wxPG_LABEL, int flags = 0,
              bool value = false);

    // Copies value, label, name and flags (not owner, category, position, XML name).
    bxBoolProperty& operator=(const bxBoolProperty& other);

    bool GetValue() const { return m_Value; }
    // Sets the changed mark when the value differs.
    void SetValue(bool value);

    using bxProperty::GetValueAsString;
    wxPGProperty* AddPropertyToPropertyGrid(bxPropertyGrid* grid) override;
    void SaveToXml(wxXmlNode* element) override;
    bool SetValueFromGrid(wxPGProperty* gridProperty, bxProperty* previous) override;
    void* CloneValue() override;
    void RestoreValue(const void* copy) override;
    void DeleteValue(void* copy) override;
    // The text "yes" or "True" gives true; anything else true when its integer reading
    // is not 0 (so "TRUE" gives false).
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
    bool m_Value = false;

private:
    wxDECLARE_DYNAMIC_CLASS(bxBoolProperty);
};
