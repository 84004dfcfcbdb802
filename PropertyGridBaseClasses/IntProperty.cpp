/*
 * The int kind over bxIntegerProperty<int>: its constructors, an int grid row edited with a spin
 * control, and the value as decimal text for XML and value strings. Range, uniqueness, undo and
 * tag-stream behaviour come from the base template.
 */
#include "PropertyGridBaseClasses/IntProperty.h"

#include "PropertyGridBaseClasses/PropertyGrid.h"

#include <wx/propgrid/advprops.h>
#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

wxIMPLEMENT_DYNAMIC_CLASS(bxIntProperty, bxObject);

bxIntProperty::bxIntProperty()
{
    Init(nullptr, wxEmptyString);
}

bxIntProperty::bxIntProperty(bxObjectWithProperties* owner, const wxString& label, const wxString& name, int flags,
                             int value)
{
    Init(owner, label, name, flags, value);
}

void bxIntProperty::Init(bxObjectWithProperties* owner, const wxString& label, const wxString& name, int flags,
                         int value)
{
    bxProperty::Init(owner, label, name, flags);
    m_Value = value;
}

bxIntProperty& bxIntProperty::operator=(const bxIntProperty& other)
{
    if (this != &other)
    {
        m_Value = other.m_Value;
        CopyIdentityFrom(other);
    }
    return *this;
}

wxPGProperty* bxIntProperty::AddPropertyToPropertyGrid(bxPropertyGrid* grid)
{
    // The spin control editor is usable only after the additional editors are registered.
    wxPropertyGrid::RegisterAdditionalEditors();
    auto* row = new wxIntProperty(m_Label, m_Name, m_Value);
    row->SetEditor(wxPGEditor_SpinCtrl);
    if (grid)
        grid->Append(row);
    return row;
}

void bxIntProperty::SaveToXml(wxXmlNode* element)
{
    AddXmlAttribute(element, bxFormatInt(m_Value));
}

bool bxIntProperty::SetValueFromGrid(wxPGProperty* gridProperty, bxProperty*)
{
    if (!gridProperty)
        return false;
    const long long shown = bxVariantToInteger(gridProperty->GetValue());
    const int value = ApplyRange(FromInteger(shown));
    m_Value = value;
    // Example without uniqueness: stored 5, limits 0..10, and the row shows 11. This counts as
    // going upwards past the maximum, so 0 is stored and true is returned; no changed mark is set.
    return shown != value;
}

void bxIntProperty::MergeIntoGridProperty(wxPGProperty* gridProperty)
{
    if (!gridProperty)
        return;
    const wxVariant shown = gridProperty->GetValue();
    // A null variant or a different number makes the row unspecified.
    if (shown.IsNull() || bxVariantToInteger(shown) != m_Value)
        gridProperty->SetValueToUnspecified();
}

wxString bxIntProperty::GetValueAsString(int)
{
    return bxFormatInt(m_Value);
}
