// A valueless property that opens a group inside an object with properties: a child
// element in XML and a category row in the grid.
#pragma once

#include "PropertyGridBaseClasses/Property.h"

class bxCategoryProperty : public bxProperty
{
public:
    bxCategoryProperty();
    bxCategoryProperty(bxObjectWithProperties* owner, const wxString& label);
    // Base Init with the label as name and flags 0.
    void Init(bxObjectWithProperties* owner, const wxString& label);

    bool IsCategoryExpanded() const { return m_CategoryExpanded; }

    using bxProperty::GetValueAsString;
    // A category row named by the label (not m_Name); collapsed when so reported.
    wxPGProperty* AddPropertyToPropertyGrid(bxPropertyGrid* grid) override;
    void SaveToXml(wxXmlNode* element) override;
    bool SetValueFromGrid(wxPGProperty* gridProperty, bxProperty* previous) override;
    void SetValue(wxVariant value, int index) override;
    void MergeIntoGridProperty(wxPGProperty* gridProperty) override;
    wxString GetValueAsString(int argFlags) override;
    bool IsCategory() override;
    int Compare(bxProperty* other) override;
    wxVariant GetVariant() override;
    void SetExpanded(bool expanded, wxString rowName) override;

protected:
    bool m_CategoryExpanded = true;

private:
    wxDECLARE_DYNAMIC_CLASS(bxCategoryProperty);
};
