/*
 * Implements a capacity-bounded list of property objects that reports its changes as
 * bxEVT_POOL_CHANGED through the inherited Notify and answers expression queries through a
 * bxObjectFilter it owns. Its member list creates tracked nodes whose destructor calls the virtual
 * OnUnlink, so every removal reaches that hook, whether it comes from Unlink, Clear or a direct
 * edit of GetMembers(). Each node also carries one opaque pointer that derived pools set and read
 * through SetNodeData and GetNodeData.
 */
#include "Object/Pool.h"

#include "PropertyGridBaseClasses/ObjectFilter.h"

#include <unordered_set>
#include <vector>

wxDEFINE_EVENT(bxEVT_POOL_CHANGED, wxCommandEvent);

// Every node of a member list is one of these, made by CreateNode for each Append or Insert,
// including those made by outside callers; deleting the node is what triggers the pool's unlink
// hook.
class bxPoolMemberList::TrackedNode : public bxObjectWithPropertiesPool::Node
{
public:
    TrackedNode(bxPool* owner, wxListBase* list, wxNodeBase* prev, wxNodeBase* next, void* data, const wxListKey& key)
        : Node(list, static_cast<Node*>(prev), static_cast<Node*>(next), static_cast<bxObjectWithProperties*>(data),
               key),
          m_Owner(owner)
    {
    }
    ~TrackedNode() override { m_Owner->OnUnlink(this); }

    // Starts null; only SetNodeData and GetNodeData touch it.
    void* m_Data = nullptr;

private:
    bxPool* m_Owner;
};

wxNodeBase* bxPoolMemberList::CreateNode(wxNodeBase* prev, wxNodeBase* next, void* data, const wxListKey& key)
{
    return new TrackedNode(m_Owner, this, prev, next, data, key);
}

// The filter is created in the body and handed the member list itself, not a copy.
bxPool::bxPool(int capacity) : m_Filter(nullptr), m_MaxCount(capacity), m_Members(this)
{
    m_Filter = new bxObjectFilter(&m_Members);
}

bxPool::~bxPool()
{
    // Inside bxPool's destructor the nodes' unlink calls reach bxPool::OnUnlink, never a derived
    // override; members are unlinked here, not deleted.
    m_Members.Clear();
    delete m_Filter;
}

void bxPool::OnUnlink(bxObjectWithPropertiesPool::Node* WXUNUSED(node))
{
}

void bxPool::Unlink(bxObjectWithPropertiesPool::Node* node)
{
    // The node tells OnUnlink itself as it goes.
    m_Members.DeleteNode(node);
}

// Every node of a member list is made by its CreateNode, so it is a tracked node.
void bxPool::SetNodeData(bxObjectWithPropertiesPool::Node* node, void* data)
{
    static_cast<bxPoolMemberList::TrackedNode*>(node)->m_Data = data;
}

void* bxPool::GetNodeData(const bxObjectWithPropertiesPool::Node* node)
{
    return static_cast<const bxPoolMemberList::TrackedNode*>(node)->m_Data;
}

bool bxPool::Add(bxObjectWithProperties* object, bool notify, bool allowDuplicates)
{
    // Full means GetCount() has reached the capacity given to the constructor, so a capacity of 0
    // or less refuses every object.
    if (GetCount() >= m_MaxCount)
        return false;
    // Every earlier occurrence goes, with no notice and no deletion, so the object ends up held
    // once, at its new place.
    if (!allowDuplicates)
        Remove(object, false, false, false);
    m_Members.Append(object);
    if (notify)
        Notify(bxEVT_POOL_CHANGED, object, bxPOOL_ADDED, wxString());
    return true;
}

bool bxPool::AddFront(bxObjectWithProperties* object, bool notify, bool allowDuplicates)
{
    if (GetCount() >= m_MaxCount)
        return false;
    if (!allowDuplicates)
        Remove(object, false, false, false);
    m_Members.Insert(object);
    if (notify)
        Notify(bxEVT_POOL_CHANGED, object, bxPOOL_ADDED, wxString());
    return true;
}

bool bxPool::Remove(bxObjectWithProperties* object, bool notify, bool onlyFirst, bool deleteObject)
{
    bool removed = false;
    for (auto* node = m_Members.GetFirst(); node;)
    {
        // The successor is taken first because Unlink deletes the current node.
        auto* next = node->GetNext();
        if (node->GetData() == object)
        {
            Unlink(node);
            removed = true;
            if (notify)
                Notify(bxEVT_POOL_CHANGED, object, bxPOOL_REMOVED, wxString());
            if (onlyFirst)
                break;
        }
        node = next;
    }
    if (removed && deleteObject)
    {
        // One delete however often it was held; occurrences the walk left (onlyFirst)
        // must not stay behind as dangling pointers.
        for (auto* node = m_Members.GetFirst(); node;)
        {
            auto* next = node->GetNext();
            if (node->GetData() == object)
                Unlink(node);
            node = next;
        }
        delete object;
    }
    return removed;
}

void bxPool::RemoveFirst()
{
    if (auto* node = m_Members.GetFirst())
        Unlink(node);
}

void bxPool::RemoveLast()
{
    if (auto* node = m_Members.GetLast())
        Unlink(node);
}

void bxPool::Clear(bool notify, bool deleteObjects, bool resetModified)
{
    // Holds the addresses already deleted in this call, so an object held several times is deleted
    // only once.
    std::unordered_set<bxObjectWithProperties*> deleted;
    while (auto* node = m_Members.GetFirst())
    {
        bxObjectWithProperties* object = node->GetData();
        // Each occurrence is reset before its node is unlinked. The set fills only when deleting,
        // so without deleteObjects an object held twice is reset twice, and with it a deleted
        // object is never touched.
        if (resetModified && object && deleted.count(object) == 0)
            object->SetModified(false, notify);
        Unlink(node);
        // A member held twice is deleted once.
        if (deleteObjects && object && deleted.insert(object).second)
            delete object;
    }
    if (notify)
        Notify(bxEVT_POOL_CHANGED, nullptr, bxPOOL_CLEARED, wxString());
}

bool bxPool::Contains(bxObjectWithProperties* object) const
{
    return m_Members.Find(object) != nullptr;
}

bxObjectWithPropertiesPool& bxPool::GetMembersOfType(bxObjectWithPropertiesPool& list, const wxString& typeName)
{
    // `list` is not cleared first, so its earlier contents stay and a match may appear twice.
    for (bxObjectWithProperties* member : m_Members)
        if (member->GetTypeName() == typeName)
            list.Append(member);
    return list;
}

bxObjectWithPropertiesPool* bxPool::Filter(bxObjectWithPropertiesPool* list, const wxString& expression)
{
    if (!list)
        return nullptr;
    m_Filter->FilterInto(*list, expression);
    return list;
}

bxObjectWithProperties* bxPool::GetFiltered(int index, const wxString& expression)
{
    // Negative indexes are refused before the filter runs; the upper bound needs the count of
    // matches, which is known only after filtering.
    if (index < 0)
        return nullptr;
    bxObjectWithPropertiesPool* result = m_Filter->Filter(expression);
    if (index >= static_cast<int>(result->GetCount()))
        return nullptr;
    return result->Item(index)->GetData();
}

bxObjectWithProperties* bxPool::GetFirstModified(const wxString& expression)
{
    for (bxObjectWithProperties* object : *m_Filter->Filter(expression))
        if (object->IsModified())
            return object;
    return nullptr;
}

void bxPool::GetModified(bxObjectWithPropertiesPool& list, const wxString& expression)
{
    for (bxObjectWithProperties* object : *m_Filter->Filter(expression))
        if (object->IsModified())
            list.Append(object);
}

int bxPool::EvaluateFilter(int index, const wxString& expression)
{
    // The range check uses the member count, not a filtered count, because the index addresses
    // m_Members directly.
    if (index < 0 || index >= GetCount())
        return -1;
    return m_Filter->MatchesExpression(m_Members.Item(index)->GetData(), expression) ? 1 : 0;
}

void bxPool::AddHandlerToAll(wxEvtHandler* handler)
{
    // Each member's AddHandler skips a handler it already lists, so calling this twice adds
    // nothing.
    for (bxObjectWithProperties* member : m_Members)
        member->AddHandler(handler);
}

void bxPool::RemoveHandlerFromAll(wxEvtHandler* handler)
{
    for (bxObjectWithProperties* member : m_Members)
        member->RemoveHandler(handler);
}

void bxPool::SetAllModified(bool notify)
{
    for (bxObjectWithProperties* member : m_Members)
        member->SetModified(true, notify);
}

void bxPool::SetAllUnmodified(bool notify)
{
    for (bxObjectWithProperties* member : m_Members)
        member->SetModified(false, notify);
}

void bxPool::ClearModified(bool notify)
{
    // Only the members that GetModified reports, with its empty default expression, are set
    // unmodified; that list is gathered before any member changes.
    bxObjectWithPropertiesPool modified;
    GetModified(modified);
    for (bxObjectWithProperties* member : modified)
        member->SetModified(false, notify);
}

void bxPool::BeginUpdate(bool direct)
{
    // NotifyDirect posts over the live handler list, without the snapshot that Notify takes.
    if (direct)
        NotifyDirect(bxEVT_POOL_CHANGED, nullptr, bxPOOL_BEGIN_UPDATE, wxString());
    else
        Notify(bxEVT_POOL_CHANGED, nullptr, bxPOOL_BEGIN_UPDATE, wxString());
}

void bxPool::EndUpdate()
{
    Notify(bxEVT_POOL_CHANGED, nullptr, bxPOOL_END_UPDATE, wxString());
}

void bxPool::NotifyItem(void* value)
{
    Notify(bxEVT_POOL_CHANGED, value, bxPOOL_ITEM, wxString());
}
