/*
 * Holds one text value and moves it between the grid row, XML, TLV streams and undo copies.
 * SetValue, SetMaxLength and SetValueFromGrid cut the stored text to m_MaxLength, while Init and
 * operator= store it uncut. Only SetValue, and the paths that call it (the variant overload and
 * ReadFromTlv), sets the changed mark when the text differs. Compare orders texts so that numbers
 * come first and digit runs at the end of both texts compare by value.
 */
#include "PropertyGridBaseClasses/StringProperty.h"

#include "PropertyGridBaseClasses/PropertyGrid.h"
#include "PropertyGridBaseClasses/Tlv.h"
#include "PropertyGridBaseClasses/ValueCopy.h"

#include <wx/propgrid/advprops.h>
#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

#include <cmath>

wxIMPLEMENT_DYNAMIC_CLASS(bxStringProperty, bxObject);

bxStringProperty::bxStringProperty()
{
    Init(nullptr, wxEmptyString);
}

bxStringProperty::bxStringProperty(bxObjectWithProperties* owner, const wxString& label, const wxString& name,
                                   int flags, const wxString& value)
{
    Init(owner, label, name, flags, value);
}

void bxStringProperty::Init(bxObjectWithProperties* owner, const wxString& label, const wxString& name, int flags,
                            const wxString& value)
{
    bxProperty::Init(owner, label, name, flags);
    m_Value = value;
}

// Only the value and whatever CopyIdentityFrom takes are copied: m_MaxLength and m_MultiLine stay
// this object's own, and the copied text is not cut to this object's limit.
bxStringProperty& bxStringProperty::operator=(const bxStringProperty& other)
{
    if (this != &other)
    {
        m_Value = other.m_Value;
        CopyIdentityFrom(other);
    }
    return *this;
}

void bxStringProperty::Cut()
{
    // A negative limit means none, and a limit of 0 empties the text. Length counts wxString
    // characters, so "abcdef" with limit 4 becomes "abcd".
    if (m_MaxLength >= 0 && m_Value.length() > static_cast<size_t>(m_MaxLength))
        m_Value.Truncate(static_cast<size_t>(m_MaxLength));
}

void bxStringProperty::SetValue(const wxString& value)
{
    if (value != m_Value)
        m_Changed = true;
    m_Value = value;
    Cut();
}

void bxStringProperty::SetMaxLength(int maxLength)
{
    m_MaxLength = maxLength;
    Cut();
}

wxArrayString bxStringProperty::GetLines() const
{
    wxArrayString lines;
    // A one-line property yields exactly one element, even for an empty value.
    if (!m_MultiLine)
    {
        lines.Add(m_Value);
        return lines;
    }
    wxString rest = m_Value;
    // The separator is the two characters backslash and n, not a newline. "a", backslash-n, "b",
    // backslash-n gives "a" and "b", because the empty remainder after the last separator is
    // dropped; an empty multi-line value gives no lines.
    for (int at = rest.Find("\\n"); at != wxNOT_FOUND; at = rest.Find("\\n"))
    {
        lines.Add(rest.Left(at));
        rest = rest.Mid(at + 2);
    }
    if (!rest.empty())
        lines.Add(rest);
    return lines;
}

wxPGProperty* bxStringProperty::AddPropertyToPropertyGrid(bxPropertyGrid* grid)
{
    // The row type follows m_MultiLine. With a null grid the row is returned without being
    // appended, for the caller to place.
    wxPGProperty* row = m_MultiLine ? static_cast<wxPGProperty*>(new wxLongStringProperty(m_Label, m_Name, m_Value))
                                    : new wxStringProperty(m_Label, m_Name, m_Value);
    if (grid)
        grid->Append(row);
    return row;
}

void bxStringProperty::SaveToXml(wxXmlNode* element)
{
    AddXmlAttribute(element, m_Value);
}

bool bxStringProperty::SetValueFromGrid(wxPGProperty* gridProperty, bxProperty*)
{
    if (gridProperty)
    {
        // The changed mark is left alone here, the answer is always false, and the previous
        // property is not consulted.
        m_Value = GetRowText(gridProperty);
        Cut();
    }
    return false;
}

void* bxStringProperty::CloneValue()
{
    return bxValueCopy<wxString>::Make(m_Value);
}

void bxStringProperty::RestoreValue(const void* copy)
{
    bxValueCopy<wxString>::Restore(copy, &m_Value);
}

void bxStringProperty::DeleteValue(void* copy)
{
    bxValueCopy<wxString>::Delete(copy);
}

void bxStringProperty::SetValue(wxVariant value, int)
{
    // A null variant stores an empty text and the index is ignored. Storing goes through SetValue,
    // so the changed mark and the cut both apply.
    SetValue(value.IsNull() ? wxString() : value.GetString());
}

void bxStringProperty::MergeIntoGridProperty(wxPGProperty* gridProperty)
{
    // Only ever turns a row unspecified, never back: once one object differs, later matching
    // objects leave the row unspecified.
    if (gridProperty && GetRowText(gridProperty) != m_Value)
        gridProperty->SetValueToUnspecified();
}

wxString bxStringProperty::GetValueAsString(int)
{
    return m_Value;
}

namespace {
bool ReadsAsNumber(const wxString& text, double* value)
{
    // A text counts as a number only when bxParseDouble accepts it and the result is not NaN, so
    // NaN never takes the numeric branch of Compare.
    return bxParseDouble(text, value) && !std::isnan(*value);
}

bool AllDigits(const wxString& text, size_t from)
{
    for (size_t i = from; i < text.length(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    // False for an empty run, so a position at the end of the text is not a digit run.
    return from < text.length();
}

// Compares two digit runs as integers of any length: -1, 0 or 1.
int CompareDigits(const wxString& a, size_t i, const wxString& b, size_t j)
{
    // Leading zeros are skipped but one digit is kept, so "000" compares as "0". For example,
    // "010" against "9" becomes "10" against "9"; the lengths are 2 and 1, giving 1.
    while (i + 1 < a.length() && a[i] == '0')
        ++i;
    while (j + 1 < b.length() && b[j] == '0')
        ++j;
    const size_t la = a.length() - i, lb = b.length() - j;
    if (la != lb)
        return la < lb ? -1 : 1;
    const int c = a.Mid(i).Cmp(b.Mid(j));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
}  // namespace

int bxStringProperty::Compare(bxProperty* other)
{
    const wxString mine = m_Value;
    // A missing other property compares as an empty text.
    const wxString theirs = other ? other->GetValueAsString(0) : wxString();
    if (mine == theirs)
        return 0;
    double a = 0.0, b = 0.0;
    const bool aNumber = ReadsAsNumber(mine, &a), bNumber = ReadsAsNumber(theirs, &b);
    // Numbers sort before every non-number, and two numbers compare by value, so "9.5" comes
    // before "10".
    if (aNumber && bNumber)
        return a < b ? -1 : (a > b ? 1 : 0);
    if (aNumber)
        return -1;
    if (bNumber)
        return 1;
    // The same direction as above: -1 when this text sorts first.
    const size_t common = std::min(mine.length(), theirs.length());
    for (size_t i = 0; i < common; ++i)
    {
        const wxUniChar ca = mine[i], cb = theirs[i];
        // Digit runs are compared by value only when both texts are all digits from here to their
        // end. "a9" against "a10" at index 1 compares 9 with 10 and answers -1; equal values such
        // as "a010" and "a10" fall through to the character test, where '0' comes before '1'.
        if (ca >= '0' && ca <= '9' && cb >= '0' && cb <= '9' && AllDigits(mine, i) && AllDigits(theirs, i))
        {
            const int byValue = CompareDigits(mine, i, theirs, i);
            if (byValue != 0)
                return byValue;
        }
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // Equal texts were answered earlier, so here one text is a proper prefix of the other and the
    // shorter one sorts first.
    return mine.length() < theirs.length() ? -1 : 1;
}

wxVariant bxStringProperty::GetVariant()
{
    return wxVariant(m_Value, wxEmptyString);
}

void bxStringProperty::WriteToTlv(bxTlv& stream)
{
    WriteTlvString(stream, m_Position, m_Value);
}

void bxStringProperty::ReadFromTlv(bxTlv& stream)
{
    // Reading goes through SetValue, so a differing text sets the changed mark and is cut.
    SetValue(ReadTlvString(stream, 512));
}

bool bxStringProperty::EqualsTlv(bxTlv& stream)
{
    // Compares the text as read, before any cut, with the stored value.
    return ReadTlvString(stream, 512) == m_Value;
}
