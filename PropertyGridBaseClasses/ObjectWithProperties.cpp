/*
 * Keeps an object's properties in one ordered list grouped into categories, and moves their values
 * to and from other objects, XML elements and a nested tag stream. AddProperty gives each property
 * its category, a position within that category and a name built from the category, and the XML,
 * TLV and lookup methods depend on that data. Category properties mark where a new group starts,
 * so list order decides category membership. A changed modified state reaches the OnModified hook,
 * the event system and the owner, in that order.
 */
#include "PropertyGridBaseClasses/ObjectWithProperties.h"

#include "PropertyGridBaseClasses/Tlv.h"
#include "PropertyGridBaseClasses/UndoController.h"

#include <wx/listctrl.h>
#include <wx/listimpl.cpp>
#include <wx/xml/xml.h>

#include <vector>

// The list implementation comes from the included listimpl.cpp, so that include must stay above
// this macro.
WX_DEFINE_LIST(bxObjectWithPropertiesPool);

wxDEFINE_EVENT(bxEVT_PROPERTY_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(bxEVT_OBJECT_MODIFIED, wxCommandEvent);
wxDEFINE_EVENT(bxEVT_OBJECT_CLEAN, wxCommandEvent);
wxDEFINE_EVENT(bxEVT_OBJECT_SPARE, wxCommandEvent);

wxIMPLEMENT_DYNAMIC_CLASS(bxObjectWithProperties, bxObjectWithReference);

// The list is created here and deleted in the destructor, so m_Properties is never null while the
// object is alive.
bxObjectWithProperties::bxObjectWithProperties(bxObjectWithPropertiesOwner* owner)
    : m_Properties(new bxPropertyList), m_Owner(owner)
{
}

bxObjectWithProperties::~bxObjectWithProperties()
{
    // Without an undo controller nothing needs removing, because none can hold this object.
    if (m_UndoController)
    {
        // The undo controller forgets this object here, while it is still whole.
        m_UndoController->RemoveObject(this);
    }
    delete m_Properties;
    m_Properties = nullptr;
}

void bxObjectWithProperties::Notify(wxEventType type, void* clientData, int value, wxString text)
{
    // Only property-change events are recorded; every event type, this one included, still goes to
    // the base Notify.
    if (type == bxEVT_PROPERTY_CHANGED)
    {
        m_ChangedBy = clientData;
        m_PropertyChanged = true;
    }
    bxObjectWithReference::Notify(type, clientData, value, text);
}

void bxObjectWithProperties::CopyFrom(bxObjectWithProperties* other)
{
    // A null source or a copy from itself does nothing.
    if (!other || other == this)
        return;
    // Own properties with no same-named counterpart in `other` keep their values and flags.
    for (bxProperty* p : *m_Properties)
    {
        bxProperty* q = other->FindProperty(p->GetName());
        if (!q)
            continue;
        // When the property cannot copy its parts directly, it takes the first value of the source
        // as text.
        if (!p->CopyValuesFrom(q))
            p->SetValue(wxVariant(q->GetValueAsString(0), wxEmptyString), 0);
        // Flags are copied on both paths, after the value.
        p->SetFlags(q->GetFlags());
    }
}

bxObjectWithProperties* bxObjectWithProperties::CreateNew()
{
    return new bxObjectWithProperties();
}

// A null parent writes nothing, and SaveExtraToXml is not called either.
void bxObjectWithProperties::SaveToXml(wxXmlNode* parent)
{
    if (!parent)
        return;
    // Every element goes in front of its parent's existing children.
    auto prepend = [](wxXmlNode* under, const wxString& name) {
        auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, name);
        if (under->GetChildren())
            under->InsertChild(element, under->GetChildren());
        else
            under->AddChild(element);
        return element;
    };
    // The object element becomes the first child of `parent`, in front of any siblings written
    // earlier.
    wxXmlNode* objectElement = prepend(parent, m_TypeName);
    SaveExtraToXml(objectElement);

    // Runs of consecutive properties with the same category, written from the last run
    // to the first so that the prepended category elements end up in list order.
    std::vector<bxProperty*> properties(m_Properties->begin(), m_Properties->end());
    std::vector<size_t> runStarts;
    // Categories [A,A,B,B,B] give run starts [0,2]; a category that appears again later after a
    // gap starts a new run.
    for (size_t i = 0; i < properties.size(); ++i)
        if (i == 0 || properties[i]->GetCategory() != properties[i - 1]->GetCategory())
            runStarts.push_back(i);
    // The runs go from last to first, and each one prepends its category element, so for runs A
    // then B the element for B is written first and A is put in front of it.
    for (size_t run = runStarts.size(); run-- > 0;)
    {
        const size_t end = run + 1 < runStarts.size() ? runStarts[run + 1] : properties.size();
        // Properties ahead of any category property in a run write their attributes onto the
        // object element itself.
        wxXmlNode* current = objectElement;
        for (size_t i = runStarts[run]; i < end; ++i)
        {
            bxProperty* p = properties[i];
            // A category property opens the element that the following properties of the run write
            // into; properties flagged no-XML are left out.
            if (p->IsCategory())
                current = prepend(objectElement, run == 0 ? p->GetCategory() : p->MakeXmlName(wxString()));
            else if (!p->IsNoXml())
                p->SaveToXml(current);
        }
    }
}

void bxObjectWithProperties::SaveExtraToXml(wxXmlNode*)
{
}

// A null element reads nothing, and LoadExtraFromXml is not called either.
void bxObjectWithProperties::LoadFromXml(wxXmlNode* objectElement)
{
    if (!objectElement)
        return;
    for (bxProperty* p : *m_Properties)
    {
        if (p->IsCategory() || p->IsNoXml())
            continue;
        bool found = false;
        // A property is read only when a child element named after its category exists, so a
        // missing group leaves those values unchanged.
        for (wxXmlNode* child = objectElement->GetChildren(); child && !found; child = child->GetNext())
            found = child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == p->GetCategory();
        if (found)
            p->LoadFromXml(objectElement);
    }
    LoadExtraFromXml(objectElement);
}

void bxObjectWithProperties::LoadExtraFromXml(wxXmlNode*)
{
}

wxString bxObjectWithProperties::GetPropertyValue(const wxString& path)
{
    // Only the part before the first dot picks the property, so "Size.x" looks up "Size".
    bxProperty* p = FindProperty(path.BeforeFirst('.'));
    return p ? p->GetValueAsString() : wxString();
}

void bxObjectWithProperties::FillListItem(const wxString& column, wxListItem& item)
{
    item.SetText(GetPropertyValue(column));
}

void bxObjectWithProperties::SetModified(bool modified, bool notify)
{
    // Setting the same state again calls no hook, posts no event and tells no owner.
    if (m_Modified == modified)
        return;
    m_Modified = modified;
    OnModified(modified);
    if (notify)
        Notify(modified ? bxEVT_OBJECT_MODIFIED : bxEVT_OBJECT_CLEAN, nullptr, 0, wxString());
    if (m_Owner)
    {
        if (modified)
            m_Owner->OnObjectModified(this);
        else
            m_Owner->OnObjectClean(this, true);
    }
}

void bxObjectWithProperties::UpdateChoices(bxProperty*, wxPGChoices&)
{
}

void bxObjectWithProperties::OnPropertyChangedByName(const wxString&)
{
}

wxString bxObjectWithProperties::GetColumnValue(int column)
{
    const wxArrayString names = GetColumnNames();
    // A negative index, or one at or past the number of column names, gives an empty text.
    if (column < 0 || static_cast<size_t>(column) >= names.size())
        return wxString();
    return GetPropertyValue(names[column]);
}

void bxObjectWithProperties::OnModified(bool)
{
}

void bxObjectWithProperties::SetName(const wxString& name)
{
    // "Line Width" becomes "Line_Width".
    m_TypeName = name;
    m_TypeName.Replace(" ", "_");
}

void bxObjectWithProperties::AddProperty(bxProperty* property)
{
    if (!property)
        return;
    // A category restarts the position count of the properties, while category positions keep
    // counting across the object: cat A=1, p=1, p=2, cat B=2, p=1.
    if (property->IsCategory())
    {
        m_CurrentCategory = property->GetLabel();
        m_CurrentCategory.Replace(" ", "_");
        m_PropertyCount = 0;
        property->SetPosition(++m_CategoryCount);
    }
    else
    {
        // Category "Line_Style" and label "Width" give the name "Line_StyleWidth", which is the
        // name FindProperty and CopyFrom match on.
        property->SetName(m_CurrentCategory + property->GetLabel());
        property->SetPosition(++m_PropertyCount);
    }
    property->SetCategory(m_CurrentCategory);
    // An earlier property with the same name is taken out of the list, and the new one goes at the
    // end.
    for (bxProperty* p : *m_Properties)
    {
        if (p->GetName() == property->GetName())
        {
            m_Properties->DeleteObject(p);
            break;
        }
    }
    m_Properties->Append(property);
}

bxProperty* bxObjectWithProperties::FindProperty(const wxString& name) const
{
    for (bxProperty* p : *m_Properties)
        if ((p->IsMulti() && p->HasChildName(name)) || p->GetName() == name)
            return p;
    return nullptr;
}

bxPropertyList* bxObjectWithProperties::GetProperties(bxPropertyList* list) const
{
    // Without a list, the caller gets the object's own list, not a copy.
    if (!list)
        return m_Properties;
    list->Clear();
    for (bxProperty* p : *m_Properties)
        list->Append(p);
    return list;
}

wxString bxObjectWithProperties::GetPropertyText(const wxString& path) const
{
    bxProperty* p = FindProperty(path.BeforeFirst('.'));
    return p ? p->GetValueAsString(0) : wxString();
}

wxArrayString bxObjectWithProperties::GetColumnLabels()
{
    // The cache is built only while the label list is empty, so column properties added after the
    // first call stay out of it.
    if (m_ColumnLabels.empty())
    {
        m_ColumnNames.clear();
        for (bxProperty* p : *m_Properties)
        {
            if (p->IsColumn())
            {
                m_ColumnLabels.Add(p->GetLabel());
                m_ColumnNames.Add(p->GetName());
            }
        }
    }
    return m_ColumnLabels;
}

wxArrayString bxObjectWithProperties::GetColumnNames()
{
    GetColumnLabels();
    return m_ColumnNames;
}

bool bxObjectWithProperties::ResetChanged()
{
    bool any = false;
    for (bxProperty* p : *m_Properties)
    {
        // Every property is cleared, even after a changed one has been found.
        any = any || p->IsChanged();
        p->SetChanged(false);
    }
    return any;
}

int bxObjectWithProperties::WriteToTlv(bxTlv& stream, int mode, bxPropertyList* list)
{
    // `block` holds the nested writer of the current category, and `open` tells whether it still
    // needs closing.
    bxTlv block;
    bool open = false;
    for (bxProperty* p : *m_Properties)
    {
        if (p->IsCategory())
        {
            // In mode 1 a category writes a single integer item instead of opening a block.
            if (mode == 1)
            {
                stream.WriteInt(p->GetPosition(), 0);
                continue;
            }
            if (open)
                block.Close();
            block = stream.OpenNested(p->GetPosition());
            open = true;
        }
        else if (open && !p->IsNoTlv() && (mode == 0 || (mode == 2 && list && list->Find(p))))
        {
            p->WriteToTlv(block);
        }
    }
    if (open)
        block.Close();
    // Finish is called in every mode, and the failure check after it also covers items lost inside
    // nested blocks.
    const int length = stream.Finish();
    // An item lost anywhere, nested blocks included, makes the set incomplete.
    return stream.HasFailed() ? -1 : length;
}

namespace {
// Calls onItem(property, itemReader) for every item of every category block of the
// stream that belongs to a property of that category with the item's position.
template <typename Fn> void WalkBlocks(bxPropertyList& properties, bxTlv& stream, Fn&& onItem)
{
    // Stream tags that match no category position are skipped; when several categories share a
    // position, the first one in the list wins.
    std::vector<bxProperty*> all(properties.begin(), properties.end());
    while (stream.Next())
    {
        const int tag = stream.GetTag();
        size_t category = all.size();
        for (size_t i = 0; i < all.size(); ++i)
        {
            if (all[i]->IsCategory() && all[i]->GetPosition() == tag)
            {
                category = i;
                break;
            }
        }
        if (category == all.size())
            continue;
        std::vector<bxProperty*> members;
        // Members are the properties after the category up to the next category property, counted
        // only when their category name matches.
        for (size_t i = category + 1; i < all.size() && !all[i]->IsCategory(); ++i)
            if (all[i]->GetCategory() == all[category]->GetCategory())
                members.push_back(all[i]);
        bxTlv block = stream.OpenNestedReader();
        // One item may match more than one member with the same position, and each of them gets
        // it.
        while (block.Next())
            for (bxProperty* p : members)
                if (p->IsAtPosition(block.GetTag()))
                    onItem(p, block);
    }
}
}  // namespace

bool bxObjectWithProperties::EqualsTlv(bxTlv& stream, bxPropertyList& differing)
{
    // `differing` is not cleared first, so entries already in it also make the result true.
    WalkBlocks(*m_Properties, stream, [&differing](bxProperty* p, bxTlv& item) {
        if (!p->EqualsTlv(item))
            differing.Append(p);
    });
    return !differing.empty();
}

void bxObjectWithProperties::ReadFromTlv(bxTlv& stream)
{
    // Properties with no item in the stream keep their current values.
    WalkBlocks(*m_Properties, stream, [](bxProperty* p, bxTlv& item) { p->ReadFromTlv(item); });
}
