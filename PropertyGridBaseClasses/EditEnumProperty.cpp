/*
 * Keeps an enumeration that also accepts a typed number as three fields that move together:
 * m_Value (the number), m_Index (the choice position, or -1 for a typed number that is no choice's
 * value) and m_Text (the choice's label or the typed text). Every setter updates all three, and
 * the grid, XML and TLV paths go through them. Values coming back from the grid or a TLV stream
 * are funnelled through SetValue(wxVariant), so labels, numbers and limits are handled in one
 * place. The limits checked by the typed paths are set with SetLimits and start as the full int
 * range.
 */
#include "PropertyGridBaseClasses/EditEnumProperty.h"

#include "PropertyGridBaseClasses/ChoiceRules.h"
#include "PropertyGridBaseClasses/PropertyGrid.h"
#include "PropertyGridBaseClasses/Tlv.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

wxIMPLEMENT_DYNAMIC_CLASS(bxEditEnumProperty, bxObject);

bxEditEnumProperty::bxEditEnumProperty()
{
    bxProperty::Init(nullptr, wxEmptyString);
    // Without choices there is nothing to select: hold the plain number 0.
    m_Index = -1;
    m_Text = bxFormatInt(m_Value);
}

bxEditEnumProperty::bxEditEnumProperty(bxObjectWithProperties* owner, const wxString& label, const wxPGChoices& choices,
                                       const wxString& name, int flags, int index)
{
    Init(owner, label, choices, name, flags, index);
}

void bxEditEnumProperty::Init(bxObjectWithProperties* owner, const wxString& label, const wxPGChoices& choices,
                              const wxString& name, int flags, int index)
{
    bxProperty::Init(owner, label, name, flags);
    m_Choices = choices.IsOk() ? choices.Copy() : wxPGChoices();
    m_Index = index;
    wxASSERT((unsigned int)m_Choices.GetCount() > (unsigned int)m_Index);
    if (index >= 0 && static_cast<unsigned>(index) < m_Choices.GetCount())
    {
        m_Value = m_Choices.GetValue(static_cast<unsigned>(index));
        m_Text = m_Choices.GetLabel(static_cast<unsigned>(index));
    }
    else
    {
        // No such choice: hold the typed number 0 rather than read past the list.
        m_Index = -1;
        m_Value = 0;
        m_Text = bxFormatInt(0);
    }
}

void bxEditEnumProperty::SetLimits(int min, int max)
{
    m_Min = min;
    m_Max = max;
}

void bxEditEnumProperty::SetValue(int value)
{
    if (value > m_Max || value < m_Min)
    {
        wxMessageBox(wxString::Format(_("Please fill in a value between %d and %d"), m_Min, m_Max), _("Message"),
                     wxOK | wxCENTRE, nullptr);
        return;
    }
    // bxChoiceWithValue gives -1 when no choice has the value; the number then becomes the text
    // itself, e.g. 7 with no choice 7 gives index -1 and text "7".
    const int index = bxChoiceWithValue(m_Choices, value);
    if (value != m_Value || index != m_Index)
        m_Changed = true;
    m_Value = value;
    m_Index = index;
    m_Text = index < 0 ? bxFormatInt(value) : m_Choices.GetLabel(static_cast<unsigned>(index));
}

void bxEditEnumProperty::SetText(const wxString& text)
{
    if (m_Numeric)
    {
        const long long number = bxParseLeadingInteger(text);
        // The leading integer is read as long long and clamped to the int range before the limit
        // check, so "99999999999" arrives as INT_MAX and is then judged against m_Max.
        SetValue(number < INT_MIN ? INT_MIN : (number > INT_MAX ? INT_MAX : static_cast<int>(number)));
        return;
    }
    m_Text = text;
    // Index gives -1 when no label matches, which marks the text as a typed entry.
    m_Index = m_Choices.Index(text);
}

wxPGProperty* bxEditEnumProperty::AddPropertyToPropertyGrid(bxPropertyGrid* grid)
{
    // The row starts with m_Text, so a typed number shows as typed and a choice shows its label;
    // without a grid the row is only returned.
    auto* row = new wxEditEnumProperty(m_Label, m_Name, m_Choices, m_Text);
    if (grid)
        grid->Append(row);
    return row;
}

void bxEditEnumProperty::SaveToXml(wxXmlNode* element)
{
    // A typed number is saved as the text the user entered.
    if (m_Index == -1)
    {
        AddXmlAttribute(element, m_Text);
        return;
    }
    wxASSERT((unsigned int)m_Choices.GetCount() > (unsigned int)m_Index);
    const bool valid = m_Index >= 0 && static_cast<unsigned>(m_Index) < m_Choices.GetCount();
    // A valid selection is saved as the choice's integer, e.g. a choice "High" with value 3 is
    // written as "3".
    AddXmlAttribute(element, bxFormatInt(valid ? m_Choices.GetValue(static_cast<unsigned>(m_Index)) : m_Value));
}

bool bxEditEnumProperty::SetValueFromGrid(wxPGProperty* gridProperty, bxProperty*)
{
    // The row's variant goes through SetValue(wxVariant), so its label or number is matched
    // against the choices and checked against the limits; false is always returned.
    if (gridProperty)
        SetValue(gridProperty->GetValue(), 0);
    return false;
}

void* bxEditEnumProperty::CloneValue()
{
    // Snapshot of value, index and text for RestoreValue; it must be released with DeleteValue.
    return bxChoiceCopy::Make(m_Value, m_Index, m_Text);
}

void bxEditEnumProperty::RestoreValue(const void* copy)
{
    bxChoiceCopy::Restore(copy, &m_Value, &m_Index, &m_Text);
}

void bxEditEnumProperty::DeleteValue(void* copy)
{
    bxChoiceCopy::Delete(copy);
}

void bxEditEnumProperty::SetValue(wxVariant value, int)
{
    const int oldValue = m_Value, oldIndex = m_Index;
    const wxString oldText = m_Text;
    // A text that is no number never stands for the value 0: it is either a choice's
    // label (what the row's drop-down delivers) or nothing this property can take.
    const bool text = value.GetType() == "string";
    double number = 0.0;
    int index = -1;
    // Numbers and numeric texts look up the choice by value, e.g. "3" selects the choice whose
    // value is 3; other texts look up the choice by label.
    if (!text || bxParseDouble(value.GetString(), &number))
        index = bxChoiceWithValue(m_Choices, bxTruncateToInt(text ? number : bxVariantToDouble(value)));
    else
        index = m_Choices.Index(value.GetString());
    if (index >= 0)
    {
        m_Index = index;
        m_Value = m_Choices.GetValue(static_cast<unsigned>(index));
        m_Text = m_Choices.GetLabel(static_cast<unsigned>(index));
    }
    else
    {
        // No choice matched: the variant's text is tried as a typed decimal number, e.g. "3" with
        // no choice 3 gives value 3, index -1, text "3", while "Red" with no such label or "3.7"
        // fail ToLong and leave everything as it was.
        const wxString typed = value.IsNull() ? wxString() : value.GetString();
        long typedNumber = 0;
        if (!typed.ToLong(&typedNumber))
            return;
        if (typedNumber > m_Max || typedNumber < m_Min)
        {
            wxMessageBox(wxString::Format(_("Please fill in a number between %d and %d"), m_Min, m_Max), _("Message"),
                         wxOK | wxCENTRE, nullptr);
            return;
        }
        m_Value = static_cast<int>(typedNumber);
        m_Index = -1;
        m_Text = typed;
    }
    // Unlike SetValue(int), a change of text alone also sets the changed mark.
    if (m_Value != oldValue || m_Index != oldIndex || m_Text != oldText)
        m_Changed = true;
}

void bxEditEnumProperty::MergeIntoGridProperty(wxPGProperty* gridProperty)
{
    if (!gridProperty)
        return;
    const wxVariant shown = gridProperty->GetValue();
    // The row is compared by its text against m_Text; when the row already shows another text it
    // is made unspecified, so a row shared by properties that disagree shows no value.
    if (shown.IsNull() || shown.GetString() != m_Text)
        gridProperty->SetValueToUnspecified();
}

wxString bxEditEnumProperty::GetValueAsString(int)
{
    return m_Text;
}

int bxEditEnumProperty::Compare(bxProperty* other)
{
    // A null other compares as the value 0.
    const int theirs = other ? other->GetValueAsInt() : 0;
    return m_Value < theirs ? -1 : (m_Value > theirs ? 1 : 0);
}

int bxEditEnumProperty::GetValueAsInt()
{
    return m_Value;
}

double bxEditEnumProperty::GetValueAsDouble()
{
    return m_Value;
}

wxVariant bxEditEnumProperty::GetVariant()
{
    return wxVariant(static_cast<long>(m_Value), wxEmptyString);
}

bool bxEditEnumProperty::IsNumeric()
{
    return true;
}

void bxEditEnumProperty::WriteToTlv(bxTlv& stream)
{
    // The text, not the number, is written, so a typed number and a choice label both come back
    // exactly as shown.
    WriteTlvString(stream, m_Position, m_Text);
}

void bxEditEnumProperty::ReadFromTlv(bxTlv& stream)
{
    // Reading goes through SetValue(wxVariant): a stored label reselects its choice and a stored
    // number is checked against the current limits again.
    SetValue(wxVariant(ReadTlvString(stream, 512), wxEmptyString), 0);
}

bool bxEditEnumProperty::EqualsTlv(bxTlv& stream)
{
    // Equality is by text, matching what WriteToTlv writes.
    return ReadTlvString(stream, 512) == m_Text;
}
