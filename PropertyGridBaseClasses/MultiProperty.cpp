/*
 * Implements properties holding several numeric sub-values, one per child label, in a float kind
 * and an int kind. bxMultiProperty does the shared work: a string parent row with a summary text
 * and one string child row per sub-value. It also handles an XML element with one attribute per
 * label, nested tag-stream items tagged from 1, and a comma list typed into the parent row. It
 * reaches values only through the kinds' hooks, and most loops stop at UsableCount, the smaller of
 * the child and value counts. Child rows carry an exact-value attribute so merging compares real
 * numbers rather than rounded text.
 */
#include "PropertyGridBaseClasses/MultiProperty.h"

#include "PropertyGridBaseClasses/FloatProperty.h"
#include "PropertyGridBaseClasses/PropertyGrid.h"
#include "PropertyGridBaseClasses/Tlv.h"
#include "PropertyGridBaseClasses/ValueCopy.h"

#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <cmath>
#include <vector>

wxIMPLEMENT_DYNAMIC_CLASS(bxMultiFloatProperty, bxObject);
wxIMPLEMENT_DYNAMIC_CLASS(bxMultiIntProperty, bxObject);

namespace {
// Attribute of a child row holding the exact number the row stands for: the row's
// text shows only two decimals, and the multi-object merge must compare the real
// values, not the rounded text.
const wxString kExactAttribute = wxS("bxExactValue");

// Debug assertion naming the class-qualified function, as the rest of the framework
// reports index faults; the caller then does nothing.
void IndexFault(const char* function, const char* condition)
{
#if wxDEBUG_LEVEL
    wxOnAssert(__FILE__, __LINE__, function, condition, "index out of range");
#else
    (void)function;
    (void)condition;
#endif
}

// The typed accessors' index rule: an index at or past the number of children, then a
// negative one, is reported under `function` (with the failed condition) and answers
// false.
bool IndexIsValid(const bxMultiProperty& property, int index, const char* function, const char* countCondition)
{
    // The count test runs first. With 3 children, index 3 is reported under the count condition,
    // while -1 passes it and is reported under "index>=0".
    if (!(property.GetChildrenCount() > index))
    {
        IndexFault(function, countCondition);
        return false;
    }
    if (!(index >= 0))
    {
        IndexFault(function, "index>=0");
        return false;
    }
    return true;
}

// Stores `value` as sub-value `index` (a valid child index) when there is such a
// sub-value. Returns whether the stored value differed.
template <typename T> bool StoreValue(std::vector<T>& values, int index, T value)
{
    // The index must already be non-negative; both callers check that with IndexIsValid. An index
    // past the stored values stores nothing and reports no change.
    if (index >= static_cast<int>(values.size()))
        return false;
    T& stored = values[static_cast<size_t>(index)];
    const bool differs = stored != value;
    stored = value;
    return differs;
}

// Undo copies hold every sub-value; putting one back fills as many as both hold.
template <typename T> void RestoreValues(const void* copy, std::vector<T>* values)
{
    if (!copy)
        return;
    const auto& saved = *static_cast<const std::vector<T>*>(copy);
    // Example: a saved copy of 3 values restored into 2 fills both; a copy of 2 restored into 3
    // leaves the third unchanged.
    std::copy_n(saved.begin(), std::min(saved.size(), values->size()), values->begin());
}

// A row under a parent row (not under a category or a grid's root). A parent row
// outside any grid has no parent of its own, which the toolkit counts as "root".
bool IsChildRow(const wxPGProperty* row)
{
    const wxPGProperty* parent = row->GetParent();
    if (!parent || parent->IsCategory())
        return false;
    // A parent that is the root of a grid means a top-level row. A parent row never appended
    // (AddPropertyToPropertyGrid with a null grid) has neither parent nor grid, so its rows still
    // count as children.
    return !parent->IsRoot() || !parent->GetGrid();
}
}  // namespace

// ---------------------------------------------------------------------------------
// bxMultiProperty

bxMultiProperty::bxMultiProperty(bxObjectWithProperties* owner) : bxProperty(owner)
{
    m_IsMulti = true;
}

wxString bxMultiProperty::GetChildLabel(int index) const
{
    // An out-of-range index gives an empty text rather than an assertion.
    if (index < 0 || index >= GetChildrenCount())
        return wxString();
    return m_ChildLabels[static_cast<size_t>(index)];
}

void bxMultiProperty::AddChildLabel(const wxString& label)
{
    m_ChildLabels.Add(label);
}

int bxMultiProperty::UsableCount() const
{
    return std::min(GetChildrenCount(), GetValueCount());
}

void bxMultiProperty::InitLabels(bxObjectWithProperties* owner, const wxString& label, const wxString& name,
                                 const wxArrayString& childLabels, int flags)
{
    m_ChildLabels.Clear();
    for (const wxString& childLabel : childLabels)
        AddChildLabel(childLabel);
    // m_ElementName keeps the label as given; SaveToXml and LoadValueFromXml derive the element
    // name from it.
    m_ElementName = label;
    bxProperty::Init(owner, label, name, flags);
}

wxString bxMultiProperty::GetSummary() const
{
    wxString text;
    // Each entry is a label, ": ", the short value text and a space, so the summary ends with a
    // space.
    for (int i = 0; i < UsableCount(); ++i)
        text << m_ChildLabels[static_cast<size_t>(i)] << wxS(": ") << FormatShortValue(i) << wxS(" ");
    return text;
}

void bxMultiProperty::SetChildRowValue(wxPGProperty* child, int index) const
{
    // The exact number is stored beside the short text so MergeIntoGridProperty can trust it while
    // the row still shows that text.
    child->SetAttribute(kExactAttribute, wxVariant(GetChildNumber(index)));
    child->SetValueFromString(FormatShortValue(index), wxPG_PROGRAMMATIC_VALUE);
}

wxPGProperty* bxMultiProperty::AddPropertyToPropertyGrid(bxPropertyGrid* grid)
{
    wxPGProperty* parent = new wxStringProperty(m_Label, m_Name, wxEmptyString);
    parent->SetValue(wxVariant(GetSummary(), wxEmptyString));
    // With a null grid the parent is not appended, yet its child rows are still built under it.
    if (grid)
        grid->Append(parent);
    for (int i = 0; i < UsableCount(); ++i)
    {
        const wxString& label = m_ChildLabels[static_cast<size_t>(i)];
        wxPGProperty* child = new wxStringProperty(label, label, FormatShortValue(i));
        child->SetAttribute(kExactAttribute, wxVariant(GetChildNumber(i)));
        // -1 inserts each child at the end, so row positions match sub-value indexes.
        parent->InsertChild(-1, child);
    }
    return parent;
}

void bxMultiProperty::SaveToXml(wxXmlNode* element)
{
    wxXmlNode* child = new wxXmlNode(wxXML_ELEMENT_NODE, MakeXmlName(m_ElementName));
    // Attributes use the full text of each sub-value, one per usable child label.
    for (int i = 0; i < UsableCount(); ++i)
        child->AddAttribute(MakeXmlName(m_ChildLabels[static_cast<size_t>(i)]), FormatFullValue(i));
    element->AddChild(child);
}

bool bxMultiProperty::LoadValueFromXml(wxXmlNode* element)
{
    if (!element)
        return false;
    // Found by name, so that several multi-value properties of one category each read
    // their own element.
    const wxString wanted = MakeXmlName(m_ElementName);
    wxXmlNode* child = element->GetChildren();
    // Either the converted element name or the raw label is accepted.
    while (child && !(child->GetType() == wxXML_ELEMENT_NODE &&
                      (child->GetName() == wanted || child->GetName() == m_ElementName)))
        child = child->GetNext();
    if (!child)
        return false;

    bool result = true;
    for (int i = 0; i < UsableCount(); ++i)
    {
        wxString text;
        // A missing attribute leaves its sub-value as it was and does not count as a failure.
        if (!child->GetAttribute(MakeXmlName(m_ChildLabels[static_cast<size_t>(i)]), &text))
            continue;
        // An empty attribute makes the result false, but the sub-value is still set from it.
        if (text.empty())
            result = false;
        SetValue(wxVariant(text, wxEmptyString), i);
    }
    return result;
}

std::vector<int> bxMultiProperty::ApplyParentText(const wxString& text)
{
    std::vector<int> set;
    // Example with three sub-values: "1.5,*,x" stores 1.5 into the first and keeps the second
    // ("*") and the third (unparsable), returning {0}. Tokens beyond UsableCount are ignored.
    const wxArrayString tokens = Split(text, wxS(','));
    const int count = std::min(static_cast<int>(tokens.GetCount()), UsableCount());
    for (int j = 0; j < count; ++j)
    {
        if (tokens[static_cast<size_t>(j)] == wxS("*"))
            continue;
        double value = 0.0;
        if (!ParseNumber(tokens[static_cast<size_t>(j)], &value))
            continue;
        // StoreFromGrid stores without setting the changed mark.
        StoreFromGrid(j, value);
        set.push_back(j);
    }
    return set;
}

bool bxMultiProperty::SetValueFromGrid(wxPGProperty* gridProperty, bxProperty* /*previous*/)
{
    if (!gridProperty)
        return false;
    // A row with children, or one not under a parent row, is treated as the parent row.
    const bool isParent = gridProperty->GetChildCount() > 0 || !IsChildRow(gridProperty);
    if (isParent)
    {
        // Child rows are found by position, whatever they are named.
        for (int j : ApplyParentText(GetRowText(gridProperty)))
            if (static_cast<unsigned>(j) < gridProperty->GetChildCount())
                SetChildRowValue(gridProperty->Item(static_cast<unsigned>(j)), j);
        return false;
    }

    // A child row's position under its parent is its sub-value index.
    const int index = static_cast<int>(gridProperty->GetIndexInParent());
    double value = 0.0;
    if (index >= 0 && index < UsableCount() && ParseNumber(GetRowText(gridProperty), &value))
    {
        StoreFromGrid(index, value);
        // The exact attribute is refreshed from the stored number, which may differ from the typed
        // text (an int row typed 3.7 stores 3).
        gridProperty->SetAttribute(kExactAttribute, wxVariant(GetChildNumber(index)));
    }
    // The parent's summary is rebuilt even when the text did not parse.
    gridProperty->GetParent()->SetValue(wxVariant(GetSummary(), wxEmptyString));
    return false;
}

void bxMultiProperty::UpdateGridRows(wxPGProperty* row) const
{
    if (!row)
        return;
    // Accepts a parent or a child row; a child row resolves to its parent, then each child up to
    // UsableCount is rewritten.
    wxPGProperty* parent = row->GetChildCount() == 0 && IsChildRow(row) ? row->GetParent() : row;
    parent->SetValue(wxVariant(GetSummary(), wxEmptyString));
    for (unsigned i = 0; i < parent->GetChildCount() && static_cast<int>(i) < UsableCount(); ++i)
        SetChildRowValue(parent->Item(i), static_cast<int>(i));
}

void bxMultiProperty::SetValue(wxVariant value, int index)
{
    // Index checks happen in the kind's SetValue, reached through SetChildNumber, which also sets
    // the changed mark.
    SetChildNumber(index, bxVariantToDouble(value));
}

void bxMultiProperty::MergeIntoGridProperty(wxPGProperty* gridProperty)
{
    // Only leaf child rows are merged; parent rows and top-level rows return at once.
    if (!gridProperty || gridProperty->GetChildCount() > 0 || !IsChildRow(gridProperty))
        return;
    // A row already unspecified stays so.
    if (gridProperty->IsValueUnspecified())
        return;
    const int index = static_cast<int>(gridProperty->GetIndexInParent());
    if (index < 0 || index >= UsableCount())
        return;

    const wxString text = GetRowText(gridProperty);
    double shown = 0.0;
    bxParseDouble(text, &shown);  // plain decimal text; anything else counts as 0
    // The exact number counts only while the row still shows the text made from it.
    const wxVariant exact = gridProperty->GetAttribute(kExactAttribute);
    if (exact.GetType() == wxS("double") && FormatShortNumber(exact.GetDouble()) == text)
        shown = exact.GetDouble();
    if (DiffersFrom(index, shown))
    {
        gridProperty->SetValueToUnspecified();
        // A differing sub-value blanks both the child row and its parent's summary.
        gridProperty->GetParent()->SetValueToUnspecified();
    }
}

wxString bxMultiProperty::GetValueAsString(int /*argFlags*/)
{
    wxString text;
    for (int i = 0; i < UsableCount(); ++i)
        text << m_ChildLabels[static_cast<size_t>(i)] << wxS("=") << FormatFullValue(i) << wxS(",");
    return text;
}

wxString bxMultiProperty::GetValueAsString()
{
    return GetValueAsString(0);
}

int bxMultiProperty::Compare(bxProperty* /*other*/)
{
    // Every pair compares equal, so this property never orders objects.
    return 0;
}

int bxMultiProperty::GetUserValue(int id)
{
    // Id 0 answers m_UserValue. Other ids are looked up in m_ChildIds and answered from the same
    // position of m_ChildIdValues, or 0 when absent.
    if (id == 0)
        return m_UserValue;
    const int at = m_ChildIds.Index(id);
    if (at == wxNOT_FOUND || static_cast<size_t>(at) >= m_ChildIdValues.GetCount())
        return 0;
    return m_ChildIdValues[static_cast<size_t>(at)];
}

wxVariant bxMultiProperty::GetVariant()
{
    return wxVariant(GetValueAsString(0), wxEmptyString);
}

bool bxMultiProperty::HasSeveralIds()
{
    return m_ChildIds.GetCount() > 1;
}

bool bxMultiProperty::HasId(int id)
{
    return m_ChildIds.Index(id) != wxNOT_FOUND;
}

void bxMultiProperty::WriteToTlv(bxTlv& stream)
{
    bxTlv nested = stream.OpenNested(m_Position);
    for (int i = 0; i < UsableCount(); ++i)
        WriteTlvPart(nested, i + 1, i);
    nested.Close();
}

void bxMultiProperty::ReadFromTlv(bxTlv& stream)
{
    bxTlv reader = stream.OpenNestedReader();
    while (reader.Next())
    {
        const int tag = reader.GetTag();
        // Tags outside 1..UsableCount are skipped when reading.
        if (tag >= 1 && tag <= UsableCount())
            ReadTlvPart(reader, tag - 1);
    }
}

bool bxMultiProperty::EqualsTlv(bxTlv& stream)
{
    bxTlv reader = stream.OpenNestedReader();
    while (reader.Next())
    {
        const int tag = reader.GetTag();
        // Unlike reading, an unknown tag makes the stream unequal; sub-values the stream lacks do
        // not.
        if (tag < 1 || tag > UsableCount())
            return false;
        if (!EqualsTlvPart(reader, tag - 1))
            return false;
    }
    return true;
}

bool bxMultiProperty::HasChildName(const wxString& fullName)
{
    // Cheap rejection first: the name must start with m_Name and a dot.
    if (fullName.length() <= m_Name.length() || fullName[m_Name.length()] != wxS('.') || !fullName.StartsWith(m_Name))
        return false;
    const wxString rest = fullName.Mid(m_Name.length() + 1);
    return m_ChildLabels.Index(rest, true) != wxNOT_FOUND;
}

wxString bxMultiProperty::GetChildValueAsString(int /*index*/)
{
    // The index is ignored; the whole list text is returned.
    return GetValueAsString(0);
}

bool bxMultiProperty::CopyValuesFrom(bxProperty* other)
{
    // Any multi kind is accepted, so an int property can copy from a float one, each number
    // truncated by the int kind's SetChildNumber.
    bxMultiProperty* source = other && other->IsMulti() ? dynamic_cast<bxMultiProperty*>(other) : nullptr;
    if (!source)
        return false;
    const int count = std::min(UsableCount(), source->UsableCount());
    // Copying from itself changes nothing but still reports success.
    for (int i = 0; source != this && i < count; ++i)
        SetChildNumber(i, source->GetChildNumber(i));
    return true;
}

wxArrayString bxMultiProperty::GetChildLabels()
{
    return m_ChildLabels;
}

wxArrayString& bxMultiProperty::GetChildLabelArray()
{
    return m_ChildLabels;
}

void bxMultiProperty::SetChildIds(const wxArrayInt& ids, const wxArrayInt& values)
{
    // The two arrays are read by position together; keep them the same length.
    const size_t count = std::min(ids.GetCount(), values.GetCount());
    m_ChildIds.Clear();
    m_ChildIdValues.Clear();
    for (size_t i = 0; i < count; ++i)
    {
        m_ChildIds.Add(ids[i]);
        m_ChildIdValues.Add(values[i]);
    }
}

void bxMultiProperty::AddChildId(int id, int value)
{
    m_ChildIds.Add(id);
    m_ChildIdValues.Add(value);
}

// ---------------------------------------------------------------------------------
// bxMultiFloatProperty

bxMultiFloatProperty::bxMultiFloatProperty()
{
    Init(nullptr, wxEmptyString, wxArrayString());
}

bxMultiFloatProperty::bxMultiFloatProperty(bxObjectWithProperties* owner, const wxString& label,
                                           const wxArrayString& childLabels, int flags)
    : bxMultiProperty(owner)
{
    Init(owner, label, childLabels, flags);
}

void bxMultiFloatProperty::Init(bxObjectWithProperties* owner, const wxString& label, const wxArrayString& childLabels,
                                int flags)
{
    // Named wxPG_LABEL, whereas the int kind passes its label as the name.
    InitLabels(owner, label, wxPG_LABEL, childLabels, flags);
    // One zero sub-value per child label.
    m_Values.assign(childLabels.GetCount(), 0.0f);
}

float bxMultiFloatProperty::GetValue(int index) const
{
    if (!IndexIsValid(*this, index, "bxMultiFloatProperty::GetValue", "GetChildrenCount()>(int)index"))
        return 0.0f;
    // After the index check against the children, an index past the stored values still gives 0.
    return index < GetValueCount() ? m_Values[static_cast<size_t>(index)] : 0.0f;
}

void bxMultiFloatProperty::SetValue(float value, int index)
{
    if (IndexIsValid(*this, index, "bxMultiFloatProperty::SetValue", "GetChildrenCount()>(int)index") &&
        StoreValue(m_Values, index, value))
        m_Changed = true;
}

double bxMultiFloatProperty::GetChildNumber(int index) const
{
    // Out-of-range indexes give 0 without an assertion, unlike GetValue.
    return index >= 0 && index < GetValueCount() ? m_Values[static_cast<size_t>(index)] : 0.0;
}

void* bxMultiFloatProperty::CloneValue()
{
    return bxValueCopy<std::vector<float>>::Make(m_Values);
}

void bxMultiFloatProperty::RestoreValue(const void* copy)
{
    RestoreValues(copy, &m_Values);
}

void bxMultiFloatProperty::DeleteValue(void* copy)
{
    bxValueCopy<std::vector<float>>::Delete(copy);
}

wxString bxMultiFloatProperty::FormatShortNumber(double value) const
{
    return bxFloatText(value, 2);
}

wxString bxMultiFloatProperty::FormatFullNumber(double value) const
{
    // Six decimals, as bxFloatProperty writes to XML.
    return bxFloatText(value, 6);
}

void bxMultiFloatProperty::StoreFromGrid(int index, double value)
{
    // Written straight into the array: no index assertion and no changed mark.
    if (index >= 0 && index < GetValueCount())
        m_Values[static_cast<size_t>(index)] = static_cast<float>(value);
}

void bxMultiFloatProperty::SetChildNumber(int index, double value)
{
    SetValue(static_cast<float>(value), index);
}

bool bxMultiFloatProperty::DiffersFrom(int index, double value) const
{
    // Example: row text "0.10" against a stored 0.1f differs by about 1.5e-9 and matches, while
    // 1.23 against 1.23456 differs.
    return std::fabs(GetChildNumber(index) - value) > 1e-5;
}

bool bxMultiFloatProperty::WriteTlvPart(bxTlv& nested, int tag, int index) const
{
    return nested.WriteText(tag, FormatFullValue(index));
}

void bxMultiFloatProperty::ReadTlvPart(const bxTlv& item, int index)
{
    double value = 0.0;
    if (bxParseDouble(item.GetText(512), &value))
        SetValue(static_cast<float>(value), index);
}

bool bxMultiFloatProperty::EqualsTlvPart(const bxTlv& item, int index) const
{
    double value = 0.0;
    // A part whose text does not parse counts as equal.
    if (!bxParseDouble(item.GetText(512), &value))
        return true;
    // Compared at the stored precision: the text of a float read back as a double is
    // not that float widened (1.100000 against 1.1f), yet reading it stores the same.
    return static_cast<float>(value) == m_Values[static_cast<size_t>(index)];
}

// ---------------------------------------------------------------------------------
// bxMultiIntProperty

bxMultiIntProperty::bxMultiIntProperty()
{
    Init(nullptr, wxEmptyString, wxArrayString());
}

bxMultiIntProperty::bxMultiIntProperty(bxObjectWithProperties* owner, const wxString& label,
                                       const wxArrayString& childLabels, int flags)
    : bxMultiProperty(owner)
{
    Init(owner, label, childLabels, flags);
}

void bxMultiIntProperty::Init(bxObjectWithProperties* owner, const wxString& label, const wxArrayString& childLabels,
                              int flags)
{
    m_Count = static_cast<int>(childLabels.GetCount());
    m_Values.assign(childLabels.GetCount(), 0);
    InitLabels(owner, label, label, childLabels, flags);
}

int bxMultiIntProperty::GetValue(int index) const
{
    if (!IndexIsValid(*this, index, "bxMultiIntProperty::GetValue", "GetChildrenCount()>index"))
        return 0;
    return index < GetValueCount() ? m_Values[static_cast<size_t>(index)] : 0;
}

void bxMultiIntProperty::SetValue(int value, int index)
{
    if (IndexIsValid(*this, index, "bxMultiIntProperty::SetValue", "GetChildrenCount()>index") &&
        StoreValue(m_Values, index, value))
        m_Changed = true;
}

double bxMultiIntProperty::GetChildNumber(int index) const
{
    return index >= 0 && index < GetValueCount() ? m_Values[static_cast<size_t>(index)] : 0.0;
}

void* bxMultiIntProperty::CloneValue()
{
    return bxValueCopy<std::vector<int>>::Make(m_Values);
}

void bxMultiIntProperty::RestoreValue(const void* copy)
{
    RestoreValues(copy, &m_Values);
}

void bxMultiIntProperty::DeleteValue(void* copy)
{
    bxValueCopy<std::vector<int>>::Delete(copy);
}

wxString bxMultiIntProperty::FormatShortNumber(double value) const
{
    // Truncated toward zero: 2.9 shows "2" and -2.9 shows "-2".
    return bxFormatInt(bxTruncateToInt(value));
}

wxString bxMultiIntProperty::FormatFullNumber(double value) const
{
    // Short and full texts are the same for the int kind.
    return FormatShortNumber(value);
}

void bxMultiIntProperty::StoreFromGrid(int index, double value)
{
    if (index >= 0 && index < GetValueCount())
        m_Values[static_cast<size_t>(index)] = bxTruncateToInt(value);
}

void bxMultiIntProperty::SetChildNumber(int index, double value)
{
    SetValue(bxTruncateToInt(value), index);
}

bool bxMultiIntProperty::DiffersFrom(int index, double value) const
{
    // Exact comparison: a row text "3.5" read as 3.5 differs from a stored 3.
    return GetChildNumber(index) != value;
}

bool bxMultiIntProperty::WriteTlvPart(bxTlv& nested, int tag, int index) const
{
    return nested.WriteInt(tag, m_Values[static_cast<size_t>(index)]);
}

void bxMultiIntProperty::ReadTlvPart(const bxTlv& item, int index)
{
    SetValue(static_cast<int>(item.GetInt()), index);
}

bool bxMultiIntProperty::EqualsTlvPart(const bxTlv& item, int index) const
{
    // Raw comparison of the item's integer; ReadTlvPart, by contrast, goes through SetValue.
    return item.GetInt() == m_Values[static_cast<size_t>(index)];
}
