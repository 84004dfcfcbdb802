/*
 * Holds one switch value and converts it to and from a checkbox grid row, XML text, variants, undo
 * copies and TLV integers. Only the paths through SetValue(bool) set the changed mark: the variant
 * setter and ReadFromTlv go through it. Init, assignment, grid reads and undo restores write
 * m_Value directly and leave the mark alone. XML holds "True"/"False", and a grid row counts as
 * true only when its text reads "True".
 */
#include "PropertyGridBaseClasses/BoolProperty.h"

#include "PropertyGridBaseClasses/PropertyGrid.h"
#include "PropertyGridBaseClasses/Tlv.h"
#include "PropertyGridBaseClasses/ValueCopy.h"

#include <wx/propgrid/advprops.h>
#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

wxIMPLEMENT_DYNAMIC_CLASS(bxBoolProperty, bxObject);

bxBoolProperty::bxBoolProperty()
{
    Init(nullptr, wxEmptyString);
}

bxBoolProperty::bxBoolProperty(bxObjectWithProperties* owner, const wxString& label, const wxString& name, int flags,
                               bool value)
{
    Init(owner, label, name, flags, value);
}

void bxBoolProperty::Init(bxObjectWithProperties* owner, const wxString& label, const wxString& name, int flags,
                          bool value)
{
    bxProperty::Init(owner, label, name, flags);
    m_Value = value;
}

bxBoolProperty& bxBoolProperty::operator=(const bxBoolProperty& other)
{
    if (this != &other)
    {
        m_Value = other.m_Value;
        CopyIdentityFrom(other);
    }
    return *this;
}

void bxBoolProperty::SetValue(bool value)
{
    // Only a real change sets the mark. Setting an equal value never clears a mark that is already
    // set.
    if (value != m_Value)
        m_Changed = true;
    m_Value = value;
}

wxPGProperty* bxBoolProperty::AddPropertyToPropertyGrid(bxPropertyGrid* grid)
{
    // The checkbox editor is one of the toolkit's additional editors, which must be registered
    // before wxPGEditor_CheckBox can be used.
    wxPropertyGrid::RegisterAdditionalEditors();
    auto* row = new wxBoolProperty(m_Label, m_Name, m_Value);
    row->SetEditor(wxPGEditor_CheckBox);
    // With no grid, the row is only built and handed back to the caller.
    if (grid)
        grid->Append(row);
    return row;
}

void bxBoolProperty::SaveToXml(wxXmlNode* element)
{
    AddXmlAttribute(element, m_Value ? "True" : "False");
}

bool bxBoolProperty::SetValueFromGrid(wxPGProperty* gridProperty, bxProperty*)
{
    // Any row text other than exactly "True" gives false. The changed mark is not touched, and the
    // result is always false.
    if (gridProperty)
        m_Value = GetRowText(gridProperty) == "True";
    return false;
}

void* bxBoolProperty::CloneValue()
{
    return bxValueCopy<bool>::Make(m_Value);
}

void bxBoolProperty::RestoreValue(const void* copy)
{
    bxValueCopy<bool>::Restore(copy, &m_Value);
}

void bxBoolProperty::DeleteValue(void* copy)
{
    bxValueCopy<bool>::Delete(copy);
}

void bxBoolProperty::SetValue(wxVariant value, int)
{
    // Both branches go through SetValue(bool), so the changed mark is set only when the value
    // actually changes.
    if (value.GetType() == "string" && (value.GetString() == "yes" || value.GetString() == "True"))
        SetValue(true);
    else
        SetValue(bxVariantToInteger(value) != 0);
}

void bxBoolProperty::MergeIntoGridProperty(wxPGProperty* gridProperty)
{
    if (!gridProperty)
        return;
    const wxVariant shown = gridProperty->GetValue();
    // A row without a value is set unspecified.
    if (shown.IsNull())
    {
        gridProperty->SetValueToUnspecified();
        return;
    }
    const wxString text = shown.GetString();
    // The row blanks only when its text "1" or "0" disagrees with this value; any other text
    // leaves the row as it is.
    if ((text == "1" && !m_Value) || (text == "0" && m_Value))
        gridProperty->SetValueToUnspecified();
}

wxString bxBoolProperty::GetValueAsString(int)
{
    return m_Value ? "yes" : "no";
}

wxString bxBoolProperty::GetValueAsString()
{
    return m_Value ? "Yes" : "No";
}

int bxBoolProperty::Compare(bxProperty* other)
{
    // A null other counts as false: against null, a true value gives 1 and a false value gives 0.
    const bool theirs = other && other->GetValueAsInt() != 0;
    if (m_Value == theirs)
        return 0;
    // False sorts before true.
    return !m_Value ? -1 : 1;
}

int bxBoolProperty::GetValueAsInt()
{
    return m_Value ? 1 : 0;
}

double bxBoolProperty::GetValueAsDouble()
{
    return m_Value ? 1.0 : 0.0;
}

wxVariant bxBoolProperty::GetVariant()
{
    return wxVariant(m_Value, wxEmptyString);
}

bool bxBoolProperty::IsNumeric()
{
    return true;
}

void bxBoolProperty::WriteToTlv(bxTlv& stream)
{
    // The value is written as 1 or 0 under this property's position.
    stream.WriteInt(m_Position, m_Value ? 1 : 0);
}

void bxBoolProperty::ReadFromTlv(bxTlv& stream)
{
    // Any positive integer reads as true; 0 or a negative reads as false.
    SetValue(stream.GetInt() > 0);
}

bool bxBoolProperty::EqualsTlv(bxTlv& stream)
{
    // Only exactly 1 matches true, so a stored 2 is read as true by ReadFromTlv but does not equal
    // a true value here.
    return stream.GetInt() == (m_Value ? 1 : 0);
}
