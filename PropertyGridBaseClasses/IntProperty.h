// A 32-bit signed integer kept inside limits by rolling over to the opposite limit,
// optionally unique among the members of a pool.
#pragma once

#include "PropertyGridBaseClasses/Property.h"

#include <climits>

class bxPool;

class bxIntProperty : public bxProperty
{
public:
    bxIntProperty();
    bxIntProperty(bxObjectWithProperties* owner, const wxString& label, const wxString& name = wxPG_LABEL,
                  int flags = 0, int value = 0);
    // Base Init, then stores the value directly (no limits, no changed mark).
    void Init(bxObjectWithProperties* owner, const wxString& label, const wxString& name = wxPG_LABEL,
              int flags = 0, int value = 0);

    // Copies value, label, name and flags.
    bxIntProperty& operator=(const bxIntProperty& other);

    int GetValue() const { return m_Value; }
    // Range rule (past m_Max upwards gives m_Min, below m_Min downwards gives m_Max),
    // then UniqueCheck when bxPROP_UNIQUE; sets the changed mark when the result differs.
    void SetValue(int value);
    // Neither touches the value.
    void SetLimits(int min, int max);
    int GetMin() const { return m_Min; }
    int GetMax() const { return m_Max; }
    void SetPool(bxPool* pool) { m_Pool = pool; }
    bxPool* GetPool() const { return m_Pool; }
    // The first value from `value` on, stepping up (or down) with roll-over, that no
    // other pool member's same-named property holds; `value` itself when every value
    // in the limits is taken or there is no pool (a debug build asserts on that).
    int UniqueCheck(int value, bool upwards);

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
    int Compare(bxProperty* other) override;
    int GetValueAsInt() override;
    double GetValueAsDouble() override;
    wxVariant GetVariant() override;
    bool IsNumeric() override;
    void WriteToTlv(bxTlv& stream) override;
    void ReadFromTlv(bxTlv& stream) override;
    bool EqualsTlv(bxTlv& stream) override;

protected:
    int ApplyRange(int value);

    int m_Value = 0;
    int m_Min = INT_MIN;
    int m_Max = INT_MAX;
    bxPool* m_Pool = nullptr;

private:
    wxDECLARE_DYNAMIC_CLASS(bxIntProperty);
};
