// A 32-bit signed integer kept inside limits by rolling over to the opposite limit,
// optionally unique among the members of a pool. Value, limits, pool, range rule,
// UniqueCheck, undo copies, Compare and the tag stream: see bxIntegerProperty.
#pragma once

#include "PropertyGridBaseClasses/IntegerProperty.h"

#include <climits>

class bxIntProperty : public bxIntegerProperty<int>
{
public:
    bxIntProperty();
    bxIntProperty(bxObjectWithProperties* owner, const wxString& label, const wxString& name = wxPG_LABEL,
                  int flags = 0, int value = 0);
    // Base Init, then stores the value directly (no limits, no changed mark).
    void Init(bxObjectWithProperties* owner, const wxString& label, const wxString& name = wxPG_LABEL, int flags = 0,
              int value = 0);

    // Copies value, label, name and flags.
    bxIntProperty& operator=(const bxIntProperty& other);

    using bxProperty::GetValueAsString;
    wxPGProperty* AddPropertyToPropertyGrid(bxPropertyGrid* grid) override;
    void SaveToXml(wxXmlNode* element) override;
    bool SetValueFromGrid(wxPGProperty* gridProperty, bxProperty* previous) override;
    void MergeIntoGridProperty(wxPGProperty* gridProperty) override;
    wxString GetValueAsString(int argFlags) override;

private:
    wxDECLARE_DYNAMIC_CLASS(bxIntProperty);
};
