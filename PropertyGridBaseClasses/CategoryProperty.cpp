/*
 * Adds a category row to the grid and remembers whether that row is expanded, while holding no
 * value itself. Every value operation does nothing, compares equal (0) or returns an empty text or
 * variant.
 */
#include "PropertyGridBaseClasses/CategoryProperty.h"

#include "PropertyGridBaseClasses/PropertyGrid.h"

#include <wx/propgrid/props.h>

wxIMPLEMENT_DYNAMIC_CLASS(bxCategoryProperty, bxObject);

bxCategoryProperty::bxCategoryProperty()
{
    Init(nullptr, wxEmptyString);
}

bxCategoryProperty::bxCategoryProperty(bxObjectWithProperties* owner, const wxString& label)
{
    Init(owner, label);
}

void bxCategoryProperty::Init(bxObjectWithProperties* owner, const wxString& label)
{
    bxProperty::Init(owner, label, wxPG_LABEL, 0);
}

wxPGProperty* bxCategoryProperty::AddPropertyToPropertyGrid(bxPropertyGrid* grid)
{
    auto* row = new wxPropertyCategory(m_Label, m_Label);
    // m_CategoryExpanded starts true and changes only through SetExpanded, so a row is expanded
    // unless reported otherwise.
    row->SetExpanded(m_CategoryExpanded);
    if (grid)
        grid->Append(row);
    return row;
}

void bxCategoryProperty::SaveToXml(wxXmlNode*)
{
}

bool bxCategoryProperty::SetValueFromGrid(wxPGProperty*, bxProperty*)
{
    return false;
}

void bxCategoryProperty::SetValue(wxVariant, int)
{
}

void bxCategoryProperty::MergeIntoGridProperty(wxPGProperty*)
{
}

wxString bxCategoryProperty::GetValueAsString(int)
{
    return wxString();
}

bool bxCategoryProperty::IsCategory()
{
    return true;
}

int bxCategoryProperty::Compare(bxProperty*)
{
    return 0;
}

wxVariant bxCategoryProperty::GetVariant()
{
    return wxVariant();
}

// The row name is ignored. The flag takes effect the next time the row is built.
void bxCategoryProperty::SetExpanded(bool expanded, wxString)
{
    m_CategoryExpanded = expanded;
}
