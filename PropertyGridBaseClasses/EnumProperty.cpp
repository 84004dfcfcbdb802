/*
 * Holds one choice of a labelled integer list, keeping the choice's integer in m_Value, its
 * position in m_ChoiceIndex and its label in m_Text. The owner can refresh the choice list through
 * UpdateChoices before a grid row is built and before a grid or variant value is applied, so
 * lookups use the owner's current list. SetValue(int) only updates value and label, while
 * SetValue(wxVariant) also fixes the position and falls back to the first choice. XML and TLV
 * carry just the integer.
 */
#include "PropertyGridBaseClasses/EnumProperty.h"

#include "PropertyGridBaseClasses/ChoiceRules.h"
#include "PropertyGridBaseClasses/ObjectWithProperties.h"
#include "PropertyGridBaseClasses/PropertyGrid.h"
#include "PropertyGridBaseClasses/Tlv.h"

#include <wx/intl.h>
#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

wxIMPLEMENT_DYNAMIC_CLASS(bxEnumProperty, bxObject);

bxEnumProperty::bxEnumProperty()
{
    Init(nullptr, wxEmptyString, wxPGChoices());
}

bxEnumProperty::bxEnumProperty(bxObjectWithProperties* owner, const wxString& label, const wxPGChoices& choices,
                               const wxString& name, int flags, int value)
{
    Init(owner, label, choices, name, flags, value);
}

void bxEnumProperty::Init(bxObjectWithProperties* owner, const wxString& label, const wxPGChoices& choices,
                          const wxString& name, int flags, int value)
{
    bxProperty::Init(owner, label, name, flags);
    // A real copy: toolkit choice lists share their data on assignment.
    m_Choices = choices.IsOk() ? choices.Copy() : wxPGChoices();
    SetValue(value);
}

void bxEnumProperty::SetValue(int value)
{
    // The changed mark compares only the integer; a value that no choice has still counts as a
    // change and is kept, with label "?".
    if (value != m_Value)
        m_Changed = true;
    m_Value = value;
    const int index = bxChoiceWithValue(m_Choices, value);
    m_Text = index >= 0 ? m_Choices.GetLabel(static_cast<unsigned>(index)) : wxString("?");
}

wxPGProperty* bxEnumProperty::AddPropertyToPropertyGrid(bxPropertyGrid* grid)
{
    // The owner may rewrite the list first, so the row offers the current choices; wxEnumProperty
    // selects the entry by m_Value, not by position.
    if (m_Owner)
        m_Owner->UpdateChoices(this, m_Choices);
    auto* row = new wxEnumProperty(m_Label, m_Name, m_Choices, m_Value);
    if (grid)
        grid->Append(row);
    return row;
}

void bxEnumProperty::SaveToXml(wxXmlNode* element)
{
    // Saved as the choice's integer, not its label or position.
    AddXmlAttribute(element, bxFormatInt(m_Value));
}

bool bxEnumProperty::SetValueFromGrid(wxPGProperty* gridProperty, bxProperty*)
{
    // The row's variant is its selected choice's integer; it goes through SetValue(wxVariant),
    // which needs an owner; false is always returned.
    if (gridProperty)
        SetValue(gridProperty->GetValue(), 0);
    return false;
}

void* bxEnumProperty::CloneValue()
{
    return bxChoiceCopy::Make(m_Value, m_ChoiceIndex, m_Text);
}

void bxEnumProperty::RestoreValue(const void* copy)
{
    bxChoiceCopy::Restore(copy, &m_Value, &m_ChoiceIndex, &m_Text);
}

void bxEnumProperty::DeleteValue(void* copy)
{
    bxChoiceCopy::Delete(copy);
}

void bxEnumProperty::SetValue(wxVariant value, int)
{
    if (value.IsNull() || !m_Owner)
        return;
    // Refreshed first so the lookup below sees the owner's current list.
    m_Owner->UpdateChoices(this, m_Choices);
    const int wanted = bxTruncateToInt(bxVariantToDouble(value));
    const int oldValue = m_Value, oldIndex = m_ChoiceIndex;
    // Example: choices A=1 and B=5; the variant 5 selects position 1 with label "B"; the variant 7
    // matches nothing and falls back to position 0, value 1, label "A".
    int index = bxChoiceWithValue(m_Choices, wanted);
    if (index < 0)
    {
        // No such choice: the first one stands in (an empty list keeps what it had).
        index = 0;
        if (m_Choices.GetCount() > 0)
        {
            m_Value = m_Choices.GetValue(0);
            m_Text = m_Choices.GetLabel(0);
        }
    }
    else
    {
        m_Value = m_Choices.GetValue(static_cast<unsigned>(index));
        m_Text = m_Choices.GetLabel(static_cast<unsigned>(index));
    }
    m_ChoiceIndex = index;
    if (m_Value != oldValue || m_ChoiceIndex != oldIndex)
        m_Changed = true;
}

void bxEnumProperty::MergeIntoGridProperty(wxPGProperty* gridProperty)
{
    if (!gridProperty)
        return;
    const wxVariant shown = gridProperty->GetValue();
    // Rows that show a different integer are made unspecified, so a row shared by properties that
    // disagree shows no value.
    if (shown.IsNull() || bxVariantToInteger(shown) != m_Value)
        gridProperty->SetValueToUnspecified();
}

wxString bxEnumProperty::GetValueAsString(int)
{
    // The formatted number; the no-argument overload below gives the label instead.
    return bxFormatInt(m_Value);
}

wxString bxEnumProperty::GetValueAsString()
{
    return m_Text;
}

int bxEnumProperty::Compare(bxProperty* other)
{
    const int theirs = other ? other->GetValueAsInt() : 0;
    return m_Value < theirs ? -1 : (m_Value > theirs ? 1 : 0);
}

int bxEnumProperty::GetValueAsInt()
{
    return m_Value;
}

double bxEnumProperty::GetValueAsDouble()
{
    return m_Value;
}

wxVariant bxEnumProperty::GetVariant()
{
    return wxVariant(static_cast<long>(m_Value), wxEmptyString);
}

bool bxEnumProperty::IsNumeric()
{
    return true;
}

void bxEnumProperty::WriteToTlv(bxTlv& stream)
{
    stream.WriteInt(m_Position, m_Value);
}

void bxEnumProperty::ReadFromTlv(bxTlv& stream)
{
    // Goes through SetValue(int): no owner refresh, and the choice index stays as it was.
    SetValue(static_cast<int>(stream.GetInt()));
}

bool bxEnumProperty::EqualsTlv(bxTlv& stream)
{
    // Equality is by integer only, matching WriteToTlv.
    return stream.GetInt() == m_Value;
}
