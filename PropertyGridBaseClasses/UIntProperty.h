// A 32-bit unsigned integer kept inside limits by rolling over, optionally unique
// among the members of a pool, shown in the grid in a base and with an offset.
#pragma once

#include "PropertyGridBaseClasses/Property.h"

#include <climits>

class bxPool;

class bxUIntProperty : public bxProperty
{
public:
    bxUIntProperty();
    bxUIntProperty(bxObjectWithProperties* owner, const wxString& label, const wxString& name = wxPG_LABEL,
                   int flags = 0, unsigned value = 0);
    // Base Init, then stores the value directly (no limits, no changed mark).
    void Init(bxObjectWithProperties* owner, const wxString& label, const wxString& name = wxPG_LABEL,
              int flags = 0, unsigned value = 0);

    // Copies value, label, name and flags.
    bxUIntProperty& operator=(const bxUIntProperty& other);

    unsigned GetValue() const { return m_Value; }
    // Range rule with unsigned comparisons, then UniqueCheck when bxPROP_UNIQUE; sets
    // the changed mark when the result differs.
    void SetValue(unsigned value);
    void SetLimits(unsigned min, unsigned max);
    unsigned GetMin() const { return m_Min; }
    unsigned GetMax() const { return m_Max; }
    void SetPool(bxPool* pool) { m_Pool = pool; }
    bxPool* GetPool() const { return m_Pool; }
    // Grid row: number base (10 = spin control) and an offset added for display and
    // subtracted from what the user enters.
    void SetBase(int base) { m_Base = base; }
    int GetBase() const { return m_Base; }
    void SetOffset(unsigned offset) { m_Offset = offset; }
    unsigned GetOffset() const { return m_Offset; }
    // As bxIntProperty::UniqueCheck.
    unsigned UniqueCheck(unsigned value, bool upwards);
    // Bits 4-7 and 0-3 as two upper-case hex digits joined by "-": 42 gives "2-A".
    wxString GetValueAsHexPair() const;

    using bxProperty::GetValueAsString;
    wxPGProperty* AddPropertyToPropertyGrid(bxPropertyGrid* grid) override;
    // Written with "%d": values above 2147483647 appear negative and read back the same.
    void SaveToXml(wxXmlNode* element) override;
    bool SetValueFromGrid(wxPGProperty* gridProperty, bxProperty* previous) override;
    void* CloneValue() override;
    void RestoreValue(const void* copy) override;
    void DeleteValue(void* copy) override;
    void SetValue(wxVariant value, int index) override;
    void MergeIntoGridProperty(wxPGProperty* gridProperty) override;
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
    unsigned ApplyRange(unsigned value);

    unsigned m_Value = 0;
    unsigned m_Min = 0;
    unsigned m_Max = UINT_MAX;
    bxPool* m_Pool = nullptr;
    int m_Base = 10;
    unsigned m_Offset = 0;

private:
    wxDECLARE_DYNAMIC_CLASS(bxUIntProperty);
};
