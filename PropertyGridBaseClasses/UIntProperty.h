// A 32-bit unsigned integer kept inside limits by rolling over, optionally unique
// among the members of a pool, shown in the grid in a base and with an offset.
// Value, limits, pool, range rule (unsigned comparisons), UniqueCheck, undo copies,
// Compare and the tag stream: see bxIntegerProperty.
#pragma once

#include "PropertyGridBaseClasses/IntegerProperty.h"

#include <climits>

class bxUIntProperty : public bxIntegerProperty<unsigned>
{
public:
    bxUIntProperty();
    bxUIntProperty(bxObjectWithProperties* owner, const wxString& label, const wxString& name = wxPG_LABEL,
                   int flags = 0, unsigned value = 0);
    // Base Init, then stores the value directly (no limits, no changed mark).
    void Init(bxObjectWithProperties* owner, const wxString& label, const wxString& name = wxPG_LABEL, int flags = 0,
              unsigned value = 0);

    // Copies value, label, name and flags.
    bxUIntProperty& operator=(const bxUIntProperty& other);

    // Grid row: number base (10 = spin control) and an offset added for display and
    // subtracted from what the user enters.
    void SetBase(int base) { m_Base = base; }
    int GetBase() const { return m_Base; }
    void SetOffset(unsigned offset) { m_Offset = offset; }
    unsigned GetOffset() const { return m_Offset; }
    // Bits 4-7 and 0-3 as two upper-case hex digits joined by "-": 42 gives "2-A".
    wxString GetValueAsHexPair() const;

    using bxProperty::GetValueAsString;
    wxPGProperty* AddPropertyToPropertyGrid(bxPropertyGrid* grid) override;
    // Written with "%d": values above 2147483647 appear negative and read back the same.
    void SaveToXml(wxXmlNode* element) override;
    // With bxPROP_INCREMENT and without bxPROP_UNIQUE, an object after the first takes
    // the previous object's value plus the step.
    // Returns true when the row must show another number than the one entered.
    bool SetValueFromGrid(wxPGProperty* gridProperty, bxProperty* previous) override;
    void MergeIntoGridProperty(wxPGProperty* gridProperty) override;
    wxString GetValueAsString(int argFlags) override;
    // Value + offset, as the row holds it.
    wxVariant GetGridVariant() override;

protected:
    // The number the row shows; wraps round like the value.
    unsigned Shown() const { return m_Value + m_Offset; }

    int m_Base = 10;
    unsigned m_Offset = 0;

private:
    wxDECLARE_DYNAMIC_CLASS(bxUIntProperty);
};
