// Bounded, observable collections of objects with properties.
#pragma once

#include "Object/ObjectWithReference.h"
#include "PropertyGridBaseClasses/ObjectWithProperties.h"

class bxObjectFilter;

// Posted by pools about every change; the event's integer tells what happened and its
// client data carries the object concerned (see bxPool). The text is always empty and
// the event object is the pool.
wxDECLARE_EVENT(bxEVT_POOL_CHANGED, wxCommandEvent);

// Integers of bxEVT_POOL_CHANGED.
enum
{
    bxPOOL_SORTED = -1,          // a sorted addition (bxSortedPool::AddSorted); no client data
    bxPOOL_ADDED = 6002,         // Add, AddFront; client data = the object
    bxPOOL_REMOVED = 6003,       // Remove, once per occurrence; client data = the object
    bxPOOL_ITEM = 6004,          // NotifyItem; client data = its argument
    bxPOOL_CLEARED = 6005,       // Clear; no client data
    bxPOOL_END_UPDATE = 6006,    // EndUpdate
    bxPOOL_BEGIN_UPDATE = 6007,  // BeginUpdate
};

class bxPool;

// The member list of a pool. It tells the pool of every node it deletes, whether the
// pool or a caller of GetMembers() changed the list, so that no bookkeeping of the pool
// can keep a freed node.
class bxPoolMemberList : public bxObjectWithPropertiesPool
{
public:
    explicit bxPoolMemberList(bxPool* owner) : m_Owner(owner) {}
    bxPoolMemberList(const bxPoolMemberList&) = delete;
    bxPoolMemberList& operator=(const bxPoolMemberList&) = delete;

protected:
    wxNodeBase* CreateNode(wxNodeBase* prev, wxNodeBase* next, void* data,
                           const wxListKey& key = wxDefaultListKey) override;

private:
    friend class bxPool;
    class TrackedNode;
    bxPool* m_Owner;
};

// A pool holds pointers to objects owned elsewhere; it deletes a member only when an
// operation is explicitly asked to. Objects deleted elsewhere must be removed first:
// the pool does not watch its members. Every query that takes an expression uses the
// filter grammar of bxObjectFilter.
class bxPool : public bxObjectWithReference
{
public:
    explicit bxPool(int capacity);
    // Empties the member list without deleting members and deletes the filter; the base
    // then posts its destroyed notification.
    ~bxPool() override;

    // False at once, changing nothing, when the pool is full. Unless `allowDuplicates`,
    // earlier occurrences of the object are removed silently first. Appends it and posts
    // bxPOOL_ADDED when `notify`.
    bool Add(bxObjectWithProperties* object, bool notify = true, bool allowDuplicates = false);
    // The same, inserting at the front.
    bool AddFront(bxObjectWithProperties* object, bool notify = true, bool allowDuplicates = false);
    // Unlinks the first occurrence (every one unless `onlyFirst`), posting bxPOOL_REMOVED
    // for each when `notify`; with `deleteObject` the object is deleted once, after its
    // occurrences are unlinked. True when anything was removed.
    bool Remove(bxObjectWithProperties* object, bool notify = true, bool onlyFirst = true, bool deleteObject = false);
    // Unlink the first / last member silently; nothing happens to an empty pool.
    void RemoveFirst();
    void RemoveLast();
    // Unlinks every member (setting it unmodified first when `resetModified`, with
    // `notify` passed on; deleting each object once when `deleteObjects`), then posts
    // bxPOOL_CLEARED when `notify`.
    virtual void Clear(bool notify = true, bool deleteObjects = false, bool resetModified = false);

    bool Contains(bxObjectWithProperties* object) const;
    int GetCount() const { return static_cast<int>(m_Members.GetCount()); }
    int GetMaxCount() const { return m_MaxCount; }
    // The member list itself (not a copy). Changing it directly bypasses the pool's
    // notifications and, in a sorted pool, its order; the pool stays sound either way.
    bxObjectWithPropertiesPool& GetMembers() { return m_Members; }
    const bxObjectWithPropertiesPool& GetMembers() const { return m_Members; }
    // Appends every member whose type name (GetTypeName) equals `typeName`; returns `list`.
    bxObjectWithPropertiesPool& GetMembersOfType(bxObjectWithPropertiesPool& list, const wxString& typeName);

    // Appends the members matching `expression` to `list` (which is then filtered as a
    // whole) and returns it; null when `list` is null.
    bxObjectWithPropertiesPool* Filter(bxObjectWithPropertiesPool* list, const wxString& expression);
    // The member at `index` (from 0) among those matching `expression`, or null.
    bxObjectWithProperties* GetFiltered(int index, const wxString& expression);
    // The first modified member matching `expression`, or null.
    bxObjectWithProperties* GetFirstModified(const wxString& expression = wxString());
    // Appends every modified member matching `expression` to `list`.
    void GetModified(bxObjectWithPropertiesPool& list, const wxString& expression = wxString());
    // 1 when the member at `index` matches `expression`, 0 when it does not, -1 when
    // there is no member at `index`.
    int EvaluateFilter(int index, const wxString& expression);
    bxObjectFilter* GetFilter() const { return m_Filter; }

    // AddHandler / RemoveHandler on every member.
    void AddHandlerToAll(wxEvtHandler* handler);
    void RemoveHandlerFromAll(wxEvtHandler* handler);
    // SetModified(true / false, notify) on every member; ClearModified only on the
    // modified ones.
    void SetAllModified(bool notify = true);
    void SetAllUnmodified(bool notify = true);
    void ClearModified(bool notify = true);

    // Post bxPOOL_BEGIN_UPDATE (through NotifyDirect when `direct`), bxPOOL_END_UPDATE,
    // and bxPOOL_ITEM with `value` as client data.
    void BeginUpdate(bool direct = false);
    void EndUpdate();
    void NotifyItem(void* value);

protected:
    // Called for every member node as it is deleted, however the list was changed; the
    // node's object must not be used (it may be deleted already).
    virtual void OnUnlink(bxObjectWithPropertiesPool::Node* node);
    void Unlink(bxObjectWithPropertiesPool::Node* node);
    // A pointer of the pool's own kept in each member node (null in a new node), so that
    // a derived pool finds its bookkeeping of a node without searching for it.
    static void SetNodeData(bxObjectWithPropertiesPool::Node* node, void* data);
    static void* GetNodeData(const bxObjectWithPropertiesPool::Node* node);

    bxObjectFilter* m_Filter;
    int m_MaxCount;
    bxPoolMemberList m_Members;

private:
    friend class bxPoolMemberList;
};
