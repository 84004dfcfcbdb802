// A single-precision floating-point value, written to XML with six decimals and
// shown with a configurable number of decimals in the grid.
#pragma once

#include "PropertyGridBaseClasses/Property.h"

class bxFloatProperty : public bxProperty
{
public:
    bxFloatProperty();
    bxFloatProperty(bxObjectWithProperties* owner, const wxString& label, const wxString& name = wxPG_LABEL,
                    int flags = 0, float value = 0.0f);
    // Base Init, then stores the value directly (no changed mark).
    void Init(bxObjectWithProperties* owner, const wxString& label, const wxString& name = wxPG_LABEL, int flags = 0,
              float value = 0.0f);

    float GetValue() const { return m_Value; }
    // Sets the changed mark when `value` differs from the stored value; no limits apply.
    void SetValue(float value);
    // Decimals of the grid row (its "Precision" attribute); 6 by default. Read when
    // the row is created.
    int GetPrecision() const { return m_Precision; }
    void SetPrecision(int precision) { m_Precision = precision; }

    using bxProperty::GetValueAsString;
    // A wxFloatProperty row holding the value, with the "Precision" attribute.
    wxPGProperty* AddPropertyToPropertyGrid(bxPropertyGrid* grid) override;
    // Attribute m_XmlName = "%f" of the value (C locale).
    void SaveToXml(wxXmlNode* element) override;
    // Stores the row's number rounded to single precision (no changed mark). True when
    // the rounding changed it, so the row shows the stored value.
    bool SetValueFromGrid(wxPGProperty* gridProperty, bxProperty* previous) override;
    void* CloneValue() override;
    void RestoreValue(const void* copy) override;
    void DeleteValue(void* copy) override;
    // The variant's floating-point reading (a text that is not exactly one number
    // gives 0), rounded to single precision, through SetValue(float).
    void SetValue(wxVariant value, int index) override;
    // From another float property: the exact value (the value text has two decimals).
    bool CopyValuesFrom(bxProperty* other) override;
    // Unspecified row when it is null, not a double, or a different number.
    void MergeIntoGridProperty(wxPGProperty* gridProperty) override;
    // "%.2f" of the value, whatever the flags.
    wxString GetValueAsString(int argFlags) override;
    int Compare(bxProperty* other) override;
    // Truncated toward zero, held inside the int range (NaN gives 0).
    int GetValueAsInt() override;
    double GetValueAsDouble() override;
    wxVariant GetVariant() override;
    bool IsNumeric() override;
    // A text item "%f" under m_Position; reading sets the value when the text is a
    // number; equal when the text is a number equal to the value.
    void WriteToTlv(bxTlv& stream) override;
    void ReadFromTlv(bxTlv& stream) override;
    bool EqualsTlv(bxTlv& stream) override;

protected:
    float m_Value = 0.0f;
    int m_Precision = 6;

private:
    wxDECLARE_DYNAMIC_CLASS(bxFloatProperty);
};

// Shared by the float kinds: "%.<decimals>f" of the value with a decimal point, whatever
// locale the process runs in (printf would follow the C library's locale). Non-finite
// values give "nan", "inf" or "-inf" as printf does.
wxString bxFloatText(double value, int decimals);

// bxTruncateToInt, which the float kinds use, is declared with the number helpers in
// Property.h.
