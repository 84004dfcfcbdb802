// A text, optionally limited to a number of characters.
#pragma once

#include "PropertyGridBaseClasses/Property.h"

class bxStringProperty : public bxProperty
{
public:
    bxStringProperty();
    bxStringProperty(bxObjectWithProperties* owner, const wxString& label, const wxString& name = wxPG_LABEL,
                     int flags = 0, const wxString& value = wxEmptyString);
    // Base Init, then stores the value without touching the changed mark.
    void Init(bxObjectWithProperties* owner, const wxString& label, const wxString& name = wxPG_LABEL, int flags = 0,
              const wxString& value = wxEmptyString);

    // Copies value, label, name and flags.
    bxStringProperty& operator=(const bxStringProperty& other);

    const wxString& GetValue() const { return m_Value; }
    // Sets the changed mark when the (uncut) text differs, stores it, then cuts it to
    // the maximum length.
    void SetValue(const wxString& value);
    // -1 = no limit. Cuts the current value when longer; the changed mark is untouched.
    void SetMaxLength(int maxLength);
    int GetMaxLength() const { return m_MaxLength; }
    bool IsMultiLine() const { return m_MultiLine; }
    void SetMultiLine(bool multiLine) { m_MultiLine = multiLine; }
    // Multi-line: the value cut at every two-character sequence backslash-n (a non-empty
    // remainder is the last line). One-line: the whole value.
    wxArrayString GetLines() const;

    using bxProperty::GetValueAsString;
    wxPGProperty* AddPropertyToPropertyGrid(bxPropertyGrid* grid) override;
    void SaveToXml(wxXmlNode* element) override;
    bool SetValueFromGrid(wxPGProperty* gridProperty, bxProperty* previous) override;
    void* CloneValue() override;
    void RestoreValue(const void* copy) override;
    void DeleteValue(void* copy) override;
    void SetValue(wxVariant value, int index) override;
    void MergeIntoGridProperty(wxPGProperty* gridProperty) override;
    wxString GetValueAsString(int argFlags) override;
    // Equal texts 0; two numbers by value; a number before a non-number; otherwise a
    // walk that compares digit runs as integers and other characters by code, shorter
    // first on a common prefix (-1 = this first).
    int Compare(bxProperty* other) override;
    wxVariant GetVariant() override;
    void WriteToTlv(bxTlv& stream) override;
    void ReadFromTlv(bxTlv& stream) override;
    bool EqualsTlv(bxTlv& stream) override;

protected:
    void Cut();

    wxString m_Value;
    int m_MaxLength = -1;
    bool m_MultiLine = false;

private:
    wxDECLARE_DYNAMIC_CLASS(bxStringProperty);
};
