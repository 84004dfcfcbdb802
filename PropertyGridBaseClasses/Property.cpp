/*
 * Provides number-to-text and variant conversions that do not depend on the locale, plus the
 * default behaviour of a single property. A property keeps its label, name, flags and category,
 * and takes the owning object's undo controller from that object. It reads its value from the XML
 * element of its category and writes it as an attribute named after its cleaned label. Most
 * virtual members here are neutral defaults: they return false, zero, null or true, or do nothing,
 * and derived kinds override them.
 */
#include "PropertyGridBaseClasses/Property.h"

#include "PropertyGridBaseClasses/ObjectWithProperties.h"
#include "PropertyGridBaseClasses/Tlv.h"
#include "PropertyGridBaseClasses/UndoController.h"

#include <wx/intl.h>
#include <wx/listimpl.cpp>
#include <wx/longlong.h>
#include <wx/xml/xml.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

WX_DEFINE_LIST(bxPropertyList);

// ---------------------------------------------------------------------------------
// Numbers as text in the C locale.

wxString bxFormatInt(long long value)
{
    return wxString::FromAscii(std::to_string(value).c_str());
}

wxString bxFormatUInt(unsigned long long value)
{
    return wxString::FromAscii(std::to_string(value).c_str());
}

// The toolkit's own "C" number conversions follow the process locale on some builds;
// the standard character conversions never do.
wxString bxFormatDouble(double value, int decimals)
{
    // A negative count gives 6 decimals and any count above 100 gives 100, so the buffer below
    // always holds the result.
    decimals = decimals < 0 ? 6 : (decimals > 100 ? 100 : decimals);
    char text[512];  // the widest double in fixed notation with 100 decimals fits
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    // A conversion failure gives an empty text instead of a partial one.
    if (result.ec != std::errc())
        return wxString();
    return wxString::FromAscii(text, static_cast<size_t>(result.ptr - text));
}

bool bxParseDouble(const wxString& text, double* value)
{
    wxString trimmed = text;
    // Leading and trailing whitespace is removed first, so " 2.5 " is read as 2.5.
    trimmed.Trim(true).Trim(false);
    const wxScopedCharBuffer utf8 = trimmed.utf8_str();
    const char* first = utf8.data();
    const char* last = first + utf8.length();
    // from_chars takes no plus sign; strtod, which these texts were once read with, does.
    if (first != last && *first == '+' && last - first > 1 && first[1] != '-')
        ++first;
    double result = 0.0;
    const auto parsed = std::from_chars(first, last, result);
    // Empty text, or anything left after the number such as "5x", returns false and leaves *value
    // unchanged.
    if (first == last || parsed.ec != std::errc() || parsed.ptr != last)
        return false;
    *value = result;
    return true;
}

namespace {
long long DoubleToInteger(double value)
{
    if (std::isnan(value))
        return 0;
    // The limits sit a little inside the long long range, so 9.21e18 already maps to the maximum
    // and the cast never overflows.
    if (value >= 9.2e18)
        return std::numeric_limits<long long>::max();
    if (value <= -9.2e18)
        return std::numeric_limits<long long>::min();
    // The cast truncates toward zero, so -2.7 gives -2.
    return static_cast<long long>(value);
}
}  // namespace

long long bxVariantToInteger(const wxVariant& value)
{
    // Null variants and types not handled below give 0.
    if (value.IsNull())
        return 0;
    const wxString type = value.GetType();
    if (type == "string")
        return bxParseLeadingInteger(value.GetString());
    if (type == "long")
        return value.GetLong();
    if (type == "bool")
        return value.GetBool() ? 1 : 0;
    if (type == "double")
        return DoubleToInteger(value.GetDouble());
    if (type == "longlong")
        return value.GetLongLong().GetValue();
    if (type == "ulonglong")
    {
        const auto v = value.GetULongLong().GetValue();
        // Unsigned values above the long long maximum map to that maximum.
        return v > static_cast<unsigned long long>(std::numeric_limits<long long>::max())
                   ? std::numeric_limits<long long>::max()
                   : static_cast<long long>(v);
    }
    if (type == "char")
        return static_cast<long long>(value.GetChar().GetValue());
    return 0;
}

double bxVariantToDouble(const wxVariant& value)
{
    if (value.IsNull())
        return 0.0;
    const wxString type = value.GetType();
    if (type == "string")
    {
        double result = 0.0;
        // Text that does not parse gives 0.0.
        return bxParseDouble(value.GetString(), &result) ? result : 0.0;
    }
    if (type == "double")
        return value.GetDouble();
    if (type == "long")
        return static_cast<double>(value.GetLong());
    if (type == "bool")
        return value.GetBool() ? 1.0 : 0.0;
    if (type == "longlong")
        return static_cast<double>(value.GetLongLong().GetValue());
    if (type == "ulonglong")
        return static_cast<double>(value.GetULongLong().GetValue());
    return 0.0;
}

int bxTruncateToInt(double value)
{
    if (std::isnan(value))
        return 0;
    // The result is clamped to the int range and NaN gives 0, so the cast below always stays in
    // range.
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(value);
}

// ---------------------------------------------------------------------------------

bxProperty::bxProperty(bxObjectWithProperties* owner) : m_Owner(owner)
{
}

bxProperty::~bxProperty()
{
    // A property without an owner, or whose owner has no undo controller, removes nothing.
    bxUndoController* undo = m_Owner ? m_Owner->GetUndoController() : nullptr;
    if (undo)
    {
        // Undo and redo entries that refer to this property are dropped here, before it
        // goes, so the controller never replays into freed memory.
        undo->RemoveProperty(this);
    }
}

void bxProperty::Init(bxObjectWithProperties* owner, const wxString& label, const wxString& name, int flags)
{
    m_Label = label;
    m_Owner = owner;
    // Passing wxPG_LABEL as the name makes the label the name.
    m_Name = name == wxPG_LABEL ? label : name;
    m_Flags = flags;
    UpdateXmlName(label);
}

wxPGProperty* bxProperty::AddPropertyToPropertyGrid(bxPropertyGrid*)
{
    return nullptr;
}

bool bxProperty::LoadFromXml(wxXmlNode* objectElement)
{
    if (!objectElement)
        return false;
    wxXmlNode* source = objectElement;
    // A property with no category reads straight from the object element; otherwise it reads from
    // the first child element named after its category, and returns false when there is none.
    if (!m_Category.empty())
    {
        source = nullptr;
        for (wxXmlNode* child = objectElement->GetChildren(); child; child = child->GetNext())
        {
            if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == m_Category)
            {
                source = child;
                break;
            }
        }
        if (!source)
            return false;
    }
    return LoadValueFromXml(source);
}

bool bxProperty::LoadValueFromXml(wxXmlNode* element)
{
    if (!element)
        return false;
    const wxString text = element->GetAttribute(m_XmlName, wxEmptyString);
    // A missing attribute still sets the empty text as the value, and then returns false.
    SetValue(wxVariant(text, wxEmptyString), 0);
    return !text.empty();
}

void* bxProperty::CloneValue()
{
    return nullptr;
}

void bxProperty::RestoreValue(const void*)
{
}

void bxProperty::DeleteValue(void*)
{
}

wxString bxProperty::GetValueAsString()
{
    return GetValueAsString(0);
}

bool bxProperty::IsCategory()
{
    return false;
}

wxString bxProperty::GetChangeConfirmation(wxPGProperty* gridProperty)
{
    // A stored confirmation text takes the place of the generated question.
    if (!m_ConfirmText.empty())
        return m_ConfirmText;
    const wxString shown = GetRowText(gridProperty);
    return wxString::Format(_("Are you sure you want to change the %s from '%s' to '%s'?"), m_Label,
                            GetValueAsString(0), shown);
}

void bxProperty::UpdateXmlName(wxString)
{
    // The argument is not used; "Size (mm)" becomes "Size_mm".
    m_XmlName = m_Label;
    m_XmlName.Replace(" ", "_");
    m_XmlName.Replace("(", "");
    m_XmlName.Replace(")", "");
}

bool bxProperty::CanChange(wxPGProperty*, const wxVariant&, int)
{
    return true;
}

int bxProperty::GetUserValue()
{
    return m_UserValue;
}

int bxProperty::GetUserValue(int)
{
    return m_UserValue;
}

int bxProperty::GetValueAsInt()
{
    return 0;
}

void bxProperty::SetExpanded(bool expanded, wxString)
{
    m_Expanded = expanded;
}

bool bxProperty::IsNumeric()
{
    return false;
}

double bxProperty::GetValueAsDouble()
{
    return 0.0;
}

bool bxProperty::HasSeveralIds()
{
    return false;
}

bool bxProperty::HasId(int id)
{
    return id == m_Id;
}

void bxProperty::OnRightClick(bxPropertyGrid*, wxString)
{
}

void bxProperty::WriteToTlv(bxTlv&)
{
}

void bxProperty::ReadFromTlv(bxTlv&)
{
}

bool bxProperty::EqualsTlv(bxTlv&)
{
    return true;
}

bool bxProperty::IsAtPosition(int position)
{
    return position == m_Position;
}

bool bxProperty::HasChildName(const wxString&)
{
    return false;
}

bool bxProperty::CopyValuesFrom(bxProperty*)
{
    return false;
}

wxVariant bxProperty::GetGridVariant()
{
    return GetVariant();
}

wxString bxProperty::MakeXmlName(const wxString& text) const
{
    // Empty text returns the stored XML name unchanged.
    if (text.empty())
        return m_XmlName;
    wxString result;
    result.reserve(text.length());
    for (wxUniChar c : text)
    {
        // "Max (A&B)" becomes "Max_AB": blanks turn into underscores, and the listed characters
        // are dropped.
        if (c == ' ')
            result += '_';
        else if (c != '&' && c != '\'' && c != '"' && c != '<' && c != '>' && c != '(' && c != ')')
            result += c;
    }
    return result;
}

wxArrayString bxProperty::Split(const wxString& text, wxChar separator)
{
    wxArrayString pieces;
    wxString rest = text;
    rest.Trim(true).Trim(false);
    // "a, b,,c " with ',' gives "a", "b", "" and "c"; a trailing separator adds no empty piece,
    // and empty text gives an empty array.
    while (!rest.empty())
    {
        const int at = rest.Find(separator);
        wxString piece = at == wxNOT_FOUND ? rest : rest.Left(at);
        piece.Trim(true).Trim(false);
        pieces.Add(piece);
        rest = at == wxNOT_FOUND ? wxString() : rest.Mid(at + 1);
        rest.Trim(true).Trim(false);
    }
    return pieces;
}

bool bxProperty::ParseNumber(const wxString& text, double* value) const
{
    // Text with no slash is parsed as a plain number.
    const int slash = text.Find('/');
    if (slash == wxNOT_FOUND)
        return bxParseDouble(text, value);
    double base = 0.0, step = 0.0;
    if (!bxParseDouble(text.Left(slash), &base) || !bxParseDouble(text.Mid(slash + 1), &step))
        return false;
    *value = base + step * (m_EditIndex < 0 ? 0 : m_EditIndex);
    return true;
}

wxString bxProperty::GetRowText(wxPGProperty* row)
{
    // A null row, or one whose value is unspecified, gives empty text.
    if (!row || row->IsValueUnspecified())
        return wxString();
    // The toolkit refuses GetValueAsString for rows outside a grid; ValueToString is what
    // it calls inside.
    if (row->GetGrid())
        return row->GetValueAsString(0);
    // ValueToString needs a variant it can refer to, so the value is first copied into a local.
    wxVariant value = row->GetValue();
    return row->ValueToString(value, 0);
}

wxString bxProperty::ReadTlvString(bxTlv& stream, size_t bufferSize)
{
    return stream.GetText(bufferSize);
}

bool bxProperty::WriteTlvString(bxTlv& stream, int tag, const wxString& text)
{
    return stream.WriteText(tag, text);
}

void bxProperty::AddXmlAttribute(wxXmlNode* element, const wxString& value) const
{
    if (element)
        element->AddAttribute(m_XmlName, value);
}
