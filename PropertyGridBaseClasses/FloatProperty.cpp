/*
 * Holds one float and moves it between the grid, XML, the tag stream and undo copies. Grid rows
 * are wxFloatProperty rows that carry m_Precision as their precision attribute. XML and tag-stream
 * values are fixed six-decimal text made by bxFloatText, which does not depend on the locale.
 * Numbers from the grid, a variant or parsed text arrive as double and are narrowed to float.
 * SetValue(float) marks the property changed when the value differs, while Init and
 * SetValueFromGrid store without marking.
 */
#include "PropertyGridBaseClasses/FloatProperty.h"

#include "PropertyGridBaseClasses/PropertyGrid.h"
#include "PropertyGridBaseClasses/Tlv.h"
#include "PropertyGridBaseClasses/ValueCopy.h"

#include <wx/propgrid/props.h>

#include <charconv>
#include <climits>
#include <cmath>

wxIMPLEMENT_DYNAMIC_CLASS(bxFloatProperty, bxObject);

// A negative decimals count falls back to 6; for example, 1.5 with 2 decimals gives "1.50". When
// to_chars fails, for instance because the text would not fit the buffer, the result is an empty
// text.
wxString bxFloatText(double value, int decimals)
{
    // to_chars never consults a locale; its fixed form is printf's "%.*f".
    char buffer[400];
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals < 0 ? 6 : decimals);
    if (result.ec != std::errc())
        return wxString();
    // to_chars writes no terminating zero, so the length comes from the end pointer.
    return wxString::FromAscii(buffer, static_cast<size_t>(result.ptr - buffer));
}

bxFloatProperty::bxFloatProperty()
{
    Init(nullptr, wxEmptyString);
}

bxFloatProperty::bxFloatProperty(bxObjectWithProperties* owner, const wxString& label, const wxString& name, int flags,
                                 float value)
    : bxProperty(owner)
{
    Init(owner, label, name, flags, value);
}

void bxFloatProperty::Init(bxObjectWithProperties* owner, const wxString& label, const wxString& name, int flags,
                           float value)
{
    bxProperty::Init(owner, label, name, flags);
    m_Value = value;
}

void bxFloatProperty::SetValue(float value)
{
    // Compared as bits of meaning, not identity: NaN never equals itself, so a NaN
    // stored over a NaN still counts as a change; harmless and rare.
    if (value != m_Value)
        m_Changed = true;
    m_Value = value;
}

wxPGProperty* bxFloatProperty::AddPropertyToPropertyGrid(bxPropertyGrid* grid)
{
    wxPGProperty* row = new wxFloatProperty(m_Label, m_Name, static_cast<double>(m_Value));
    if (grid)
        grid->Append(row);
    // Set after the row is appended; with a null grid the row is returned unattached.
    row->SetAttribute(wxPG_FLOAT_PRECISION, wxVariant(static_cast<long>(m_Precision)));
    return row;
}

void bxFloatProperty::SaveToXml(wxXmlNode* element)
{
    AddXmlAttribute(element, bxFloatText(m_Value, 6));
}

bool bxFloatProperty::SetValueFromGrid(wxPGProperty* gridProperty, bxProperty* /*previous*/)
{
    const wxVariant value = gridProperty->GetValue();
    const double typed = bxVariantToDouble(value);
    m_Value = static_cast<float>(typed);
    // Example: a typed 0.1 becomes 0.1f, which widens to about 0.100000001 and so differs, giving
    // true. A typed 0.5 survives exactly and gives false.
    return static_cast<double>(m_Value) != typed;
}

void* bxFloatProperty::CloneValue()
{
    return bxValueCopy<float>::Make(m_Value);
}

void bxFloatProperty::RestoreValue(const void* copy)
{
    bxValueCopy<float>::Restore(copy, &m_Value);
}

void bxFloatProperty::DeleteValue(void* copy)
{
    bxValueCopy<float>::Delete(copy);
}

void bxFloatProperty::SetValue(wxVariant value, int /*index*/)
{
    SetValue(static_cast<float>(bxVariantToDouble(value)));
}

void bxFloatProperty::MergeIntoGridProperty(wxPGProperty* gridProperty)
{
    const wxVariant value = gridProperty->GetValue();
    if (value.IsNull() || value.GetType() != wxS("double") || value.GetDouble() != static_cast<double>(m_Value))
        gridProperty->SetValueToUnspecified();
}

wxString bxFloatProperty::GetValueAsString(int /*argFlags*/)
{
    // Always two decimals; m_Precision affects only the grid row.
    return bxFloatText(m_Value, 2);
}

int bxFloatProperty::Compare(bxProperty* other)
{
    // Any kind is read as its number, as the integer kinds read a float, so both sides
    // agree; a missing property counts as 0.
    const double mine = m_Value;
    const double theirs = other ? other->GetValueAsDouble() : 0.0;
    // NaN on either side compares as equal (0), since both tests are false.
    return mine < theirs ? -1 : (mine > theirs ? 1 : 0);
}

int bxFloatProperty::GetValueAsInt()
{
    return bxTruncateToInt(m_Value);
}

double bxFloatProperty::GetValueAsDouble()
{
    return m_Value;
}

wxVariant bxFloatProperty::GetVariant()
{
    return wxVariant(static_cast<double>(m_Value), wxEmptyString);
}

bool bxFloatProperty::IsNumeric()
{
    return true;
}

void bxFloatProperty::WriteToTlv(bxTlv& stream)
{
    WriteTlvString(stream, m_Position, bxFloatText(m_Value, 6));
}

void bxFloatProperty::ReadFromTlv(bxTlv& stream)
{
    double value = 0.0;
    // Unparsable text leaves the value and the changed mark as they were.
    if (bxParseDouble(ReadTlvString(stream), &value))
        SetValue(static_cast<float>(value));
}

bool bxFloatProperty::EqualsTlv(bxTlv& stream)
{
    double value = 0.0;
    // Compared after narrowing, so the text "0.100000" matches a stored 0.1f.
    return bxParseDouble(ReadTlvString(stream), &value) && static_cast<float>(value) == m_Value;
}

bool bxFloatProperty::CopyValuesFrom(bxProperty* other)
{
    auto* source = dynamic_cast<bxFloatProperty*>(other);
    if (!source)
        return false;
    SetValue(source->GetValue());
    return true;
}
