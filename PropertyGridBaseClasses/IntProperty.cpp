#include "PropertyGridBaseClasses/IntProperty.h"

#include "Object/Pool.h"
#include "PropertyGridBaseClasses/ObjectWithProperties.h"
#include "PropertyGridBaseClasses/PropertyGrid.h"
#include "PropertyGridBaseClasses/Tlv.h"

#include <wx/propgrid/advprops.h>
#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

wxIMPLEMENT_DYNAMIC_CLASS(bxIntProperty, bxObject);

namespace {
int ToInt(long long value)
{
    return value < INT_MIN ? INT_MIN : (value > INT_MAX ? INT_MAX : static_cast<int>(value));
}
}  // namespace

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
        m_Label = other.m_Label;
        m_Name = other.m_Name;
        m_Flags = other.m_Flags;
    }
    return *this;
}

int bxIntProperty::ApplyRange(int value)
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

void bxIntProperty::SetValue(int value)
{
    value = ApplyRange(value);
    if (value != m_Value)
        m_Changed = true;
    m_Value = value;
}

void bxIntProperty::SetLimits(int min, int max)
{
    m_Min = min;
    m_Max = max;
}

int bxIntProperty::UniqueCheck(int value, bool upwards)
{
    wxASSERT(m_Pool);
    if (!m_Pool)
        return value;
    // Every value in the limits once at most; then the candidate has come round again.
    const long long count = static_cast<long long>(m_Max) - m_Min + 1;
    for (long long attempt = 1; attempt <= count; ++attempt)
    {
        bool taken = false;
        for (bxObjectWithProperties* member : m_Pool->GetMembers())
        {
            bxProperty* other = member ? member->FindProperty(m_Name) : nullptr;
            if (!other || other == this)
                continue;
            if (ToInt(bxParseLeadingInteger(other->GetValueAsString(0))) == value)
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

wxPGProperty* bxIntProperty::AddPropertyToPropertyGrid(bxPropertyGrid* grid)
{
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
    const int value = ApplyRange(ToInt(shown));
    m_Value = value;
    return shown != value;
}

void* bxIntProperty::CloneValue()
{
    return new int(m_Value);
}

void bxIntProperty::RestoreValue(const void* copy)
{
    if (copy)
        m_Value = *static_cast<const int*>(copy);
}

void bxIntProperty::DeleteValue(void* copy)
{
    delete static_cast<int*>(copy);
}

void bxIntProperty::SetValue(wxVariant value, int)
{
    SetValue(ToInt(bxVariantToInteger(value)));
}

void bxIntProperty::MergeIntoGridProperty(wxPGProperty* gridProperty)
{
    if (!gridProperty)
        return;
    const wxVariant shown = gridProperty->GetValue();
    if (shown.IsNull() || bxVariantToInteger(shown) != m_Value)
        gridProperty->SetValueToUnspecified();
}

wxString bxIntProperty::GetValueAsString(int)
{
    return bxFormatInt(m_Value);
}

int bxIntProperty::Compare(bxProperty* other)
{
    const int theirs = other ? other->GetValueAsInt() : 0;
    return m_Value < theirs ? -1 : (m_Value > theirs ? 1 : 0);
}

int bxIntProperty::GetValueAsInt()
{
    return m_Value;
}

double bxIntProperty::GetValueAsDouble()
{
    return m_Value;
}

wxVariant bxIntProperty::GetVariant()
{
    return wxVariant(static_cast<long>(m_Value), wxEmptyString);
}

bool bxIntProperty::IsNumeric()
{
    return true;
}

void bxIntProperty::WriteToTlv(bxTlv& stream)
{
    stream.WriteInt(m_Position, m_Value);
}

void bxIntProperty::ReadFromTlv(bxTlv& stream)
{
    SetValue(static_cast<int>(stream.GetInt()));
}

bool bxIntProperty::EqualsTlv(bxTlv& stream)
{
    return stream.GetInt() == m_Value;
}
