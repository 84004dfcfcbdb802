/*
 * Implements the grid side of an unsigned integer property. The stored value is kept without the
 * display offset. Every exchange with the grid goes through Shown(), which adds the offset with
 * unsigned wrap-round: the row that is created, the variant handed out, the comparison on merge
 * and the change check after editing. An entered number comes back through SetValueFromGrid, which
 * subtracts the offset and applies the range rule before storing it.
 */
#include "PropertyGridBaseClasses/UIntProperty.h"

#include "PropertyGridBaseClasses/PropertyGrid.h"

#include <wx/propgrid/advprops.h>
#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

wxIMPLEMENT_DYNAMIC_CLASS(bxUIntProperty, bxObject);

bxUIntProperty::bxUIntProperty()
{
    Init(nullptr, wxEmptyString);
}

bxUIntProperty::bxUIntProperty(bxObjectWithProperties* owner, const wxString& label, const wxString& name, int flags,
                               unsigned value)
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
        CopyIdentityFrom(other);
    }
    return *this;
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
    // Makes the additional editors, the spin control among them, available before the row may
    // select one below.
    wxPropertyGrid::RegisterAdditionalEditors();
    // The row starts from Shown(), so with offset 1 a stored 0 is displayed as 1.
    auto* row = new wxUIntProperty(m_Label, m_Name, static_cast<unsigned long>(Shown()));
    if (m_Base == 10)
        row->SetEditor(wxPGEditor_SpinCtrl);
    // The base attribute is set for every base; only base 10 also gets the spin editor.
    row->SetAttribute(wxPG_UINT_BASE, wxVariant(static_cast<long>(m_Base)));
    // With a null grid the row is still built and returned, just not appended.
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
    // Example: with offset 1, an entry of 5 reaches the range rule as 4, while an entry of 0
    // reaches it as 4294967295 because the subtraction wraps.
    const unsigned entered = FromInteger(bxVariantToInteger(gridProperty->GetValue()));
    unsigned value = ApplyRange(entered - m_Offset);
    // In increment mode the entry is replaced. After a property holding 7 with step 2, this one
    // stores 9, and that sum does not pass through ApplyRange.
    if (!IsUnique() && IsIncrement())
    {
        // When previous is null or not a bxUIntProperty, the range-checked entry is kept.
        if (auto* before = wxDynamicCast(previous, bxUIntProperty))
            value = before->GetValue() + static_cast<unsigned>(m_Step);
    }
    m_Value = value;
    // Compares the entry with what will now be shown. For example, an entry of 5 capped by the
    // limits to 3 returns true.
    return entered != Shown();
}

void bxUIntProperty::MergeIntoGridProperty(wxPGProperty* gridProperty)
{
    if (!gridProperty)
        return;
    // The row shows the value with the offset added.
    const wxVariant shown = gridProperty->GetValue();
    // The row keeps its value only when it already holds this property's shown number; a null or
    // different value makes it unspecified.
    if (shown.IsNull() || FromInteger(bxVariantToInteger(shown)) != Shown())
        gridProperty->SetValueToUnspecified();
}

wxString bxUIntProperty::GetValueAsString(int)
{
    return bxFormatUInt(m_Value);
}

wxVariant bxUIntProperty::GetGridVariant()
{
    // As the row's constructor stores an unsigned long.
    return wxVariant(static_cast<long>(static_cast<unsigned long>(Shown())), wxEmptyString);
}
