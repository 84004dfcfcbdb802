#include "PropertyGridBaseClasses/UIntProperty.h"

#include "Object/Pool.h"
#include "PropertyGridBaseClasses/ObjectWithProperties.h"
#include "PropertyGridBaseClasses/PropertyGrid.h"
#include "PropertyGridBaseClasses/Tlv.h"

#include <wx/propgrid/advprops.h>
#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

wxIMPLEMENT_DYNAMIC_CLASS(bxUIntProperty, bxObject);

namespace {
// Texts hold either "%u" or (in XML) "%d" of the value: negative numbers wrap round.
unsigned ToUInt(long long value)
{
    if (value < INT_MIN)
        value = INT_MIN;
    if (value > static_cast<long long>(UINT_MAX))
        return UINT_MAX;
    return static_cast<unsigned>(static_cast<uint32_t>(value));
}
}  // namespace

bxUIntProperty::bxUIntProperty()
{
    Init(nullptr, wxEmptyString);
}

bxUIntProperty::bxUIntProperty(bxObjectWithProperties* owner, const wxString& label, const wxString& name,
                               int flags, unsigned value)
{
    Init(owner, label, name, flags, value);
}

void bxUIntProperty::Init(bxObjectWithProperties* owner, const wxString& label, const wxString& name, int flags,
                          unsigned value)
{
    bxProperty::Init(owner, label, name, flags);
    m_Value = value;
}

bxUIntProperty& bxUIntProperty::operator=(const bxUIntProperty& other)
{
    if (this != &other)
    {
        m_Value = other.m_Value;
        m_Label = other.m_Label;
        m_Name = other.m_Name;
        m_Flags = other.m_Flags;
    }
    return *this;
}

unsigned bxUIntProperty::ApplyRange(unsigned value)
{
    const bool upwards = value >= m_Value;
    if (upwards && value > m_Max)
        value = m_Min;
    else if (!upwards && value < m_Min)
        value = m_Max;
    if (IsUnique())
        value = UniqueCheck(value, upwards);
    return value;
}

void bxUIntProperty::SetValue(unsigned value)
{
    value = ApplyRange(value);
    if (value != m_Value)
        m_Changed = true;
    m_Value = value;
}

void bxUIntProperty::SetLimits(unsigned min, unsigned max)
{
    m_Min = min;
    m_Max = max;
}

unsigned bxUIntProperty::UniqueCheck(unsigned value, bool upwards)
{
    wxASSERT(m_Pool);
    if (!m_Pool)
        return value;
    // Every value in the limits once at most; then the candidate has come round again.
    const long long count = m_Max >= m_Min ? static_cast<long long>(m_Max) - m_Min + 1 : 1;
    for (long long attempt = 1; attempt <= count; ++attempt)
    {
        bool taken = false;
        for (bxObjectWithProperties* member : m_Pool->GetMembers())
        {
            bxProperty* other = member ? member->FindProperty(m_Name) : nullptr;
            if (!other || other == this)
                continue;
            if (ToUInt(bxParseLeadingInteger(other->GetValueAsString(0))) == value)
            {
                taken = true;
                break;
            }
        }
        if (!taken)
            return value;
        if (upwards)
            value = value >= m_Max ? m_Min : value + 1;
        else
            value = value <= m_Min ? m_Max : value - 1;
    }
    return value;
}

wxString bxUIntProperty::GetValueAsHexPair() const
{
    static const char digits[] = "0123456789ABCDEF";
    wxString text;
    text << digits[(m_Value >> 4) & 0xF] << '-' << digits[m_Value & 0xF];
    return text;
}

wxPGProperty* bxUIntProperty::AddPropertyToPropertyGrid(bxPropertyGrid* grid)
{
    wxPropertyGrid::RegisterAdditionalEditors();
    // The row's own type is wide enough for value + offset; the sum wraps like the value.
    auto* row = new wxUIntProperty(m_Label, m_Name, static_cast<unsigned long>(static_cast<unsigned>(m_Value + m_Offset)));
    if (m_Base == 10)
        row->SetEditor(wxPGEditor_SpinCtrl);
    row->SetAttribute(wxPG_UINT_BASE, wxVariant(static_cast<long>(m_Base)));
    if (grid)
        grid->Append(row);
    return row;
}

void bxUIntProperty::SaveToXml(wxXmlNode* element)
{
    AddXmlAttribute(element, bxFormatInt(static_cast<int32_t>(m_Value)));
}

bool bxUIntProperty::SetValueFromGrid(wxPGProperty* gridProperty, bxProperty* previous)
{
    if (!gridProperty)
        return false;
    const unsigned shown = ToUInt(bxVariantToInteger(gridProperty->GetValue()));
    unsigned value = ApplyRange(shown - m_Offset);
    if (!IsUnique() && IsIncrement())
    {
        if (auto* before = wxDynamicCast(previous, bxUIntProperty))
            value = before->GetValue() + static_cast<unsigned>(m_Step);
    }
    m_Value = value;
    return shown != value;
}

void* bxUIntProperty::CloneValue()
{
    return new unsigned(m_Value);
}

void bxUIntProperty::RestoreValue(const void* copy)
{
    if (copy)
        m_Value = *static_cast<const unsigned*>(copy);
}

void bxUIntProperty::DeleteValue(void* copy)
{
    delete static_cast<unsigned*>(copy);
}

void bxUIntProperty::SetValue(wxVariant value, int)
{
    SetValue(ToUInt(bxVariantToInteger(value)));
}

void bxUIntProperty::MergeIntoGridProperty(wxPGProperty* gridProperty)
{
    if (!gridProperty)
        return;
    // The row shows the value with the offset added.
    const wxVariant shown = gridProperty->GetValue();
    if (shown.IsNull() || ToUInt(bxVariantToInteger(shown)) != static_cast<unsigned>(m_Value + m_Offset))
        gridProperty->SetValueToUnspecified();
}

wxString bxUIntProperty::GetValueAsString(int)
{
    return bxFormatUInt(m_Value);
}

int bxUIntProperty::Compare(bxProperty* other)
{
    auto* same = wxDynamicCast(other, bxUIntProperty);
    const unsigned theirs = same ? same->GetValue() : (other ? static_cast<unsigned>(other->GetValueAsInt()) : 0u);
    return m_Value < theirs ? -1 : (m_Value > theirs ? 1 : 0);
}

int bxUIntProperty::GetValueAsInt()
{
    return static_cast<int>(m_Value);
}

double bxUIntProperty::GetValueAsDouble()
{
    return m_Value;
}

wxVariant bxUIntProperty::GetVariant()
{
    return wxVariant(static_cast<long>(m_Value), wxEmptyString);
}

bool bxUIntProperty::IsNumeric()
{
    return true;
}

void bxUIntProperty::WriteToTlv(bxTlv& stream)
{
    stream.WriteInt(m_Position, static_cast<int32_t>(m_Value));
}

void bxUIntProperty::ReadFromTlv(bxTlv& stream)
{
    SetValue(static_cast<unsigned>(stream.GetInt()));
}

bool bxUIntProperty::EqualsTlv(bxTlv& stream)
{
    return static_cast<unsigned>(stream.GetInt()) == m_Value;
}
