// Bounded, observable collections of objects with properties.
#pragma once

#include "Object/ObjectWithReference.h"
#include "PropertyGridBaseClasses/ObjectWithProperties.h"

// Posted by pools about every change; the event's integer tells what happened and its
// client data carries the object concerned (see bxPool).
wxDECLARE_EVENT(bxEVT_POOL_CHANGED, wxCommandEvent);

// Integers of bxEVT_POOL_CHANGED.
enum
{
    bxPOOL_ADDED = 6002,
    bxPOOL_REMOVED = 6003,
    bxPOOL_ITEM = 6004,
    bxPOOL_CLEARED = 6005,
    bxPOOL_END_UPDATE = 6006,
    bxPOOL_BEGIN_UPDATE = 6007,
};

// A pool holds pointers to objects owned elsewhere; it deletes a member only when an
// operation is explicitly asked to. Objects deleted elsewhere must be removed first.
class bxPool : public bxObjectWithReference
{
public:
    explicit bxPool(int capacity);
    // Empties the member list without deleting members.
    ~bxPool() override;

    // False at once, changing nothing, when the pool is full. Unless `allowDuplicates`,
    // earlier occurrences of the object are removed silently first. Appends it and posts
    // bxPOOL_ADDED when `notify`.
    bool Add(bxObjectWithProperties* object, bool notify = true, bool allowDuplicates = false);
    // Unlinks every occurrence (only the first when `onlyFirst`), posting bxPOOL_REMOVED
    // for each when `notify` and deleting the object when `deleteObject`. True when an
    // occurrence was removed and `onlyFirst` is set; false after a full walk.
    bool Remove(bxObjectWithProperties* object, bool notify = true, bool onlyFirst = true,
                bool deleteObject = false);
    bool Contains(bxObjectWithProperties* object) const;
    // The member list itself (not a copy).
    bxObjectWithPropertiesPool& GetMembers() { return m_Members; }
    const bxObjectWithPropertiesPool& GetMembers() const { return m_Members; }
    int GetMaxCount() const { return m_MaxCount; }

    // Unlinks every member (setting it unmodified first when `resetModified`, deleting
    // it when `deleteObjects`), then posts bxPOOL_CLEARED when `notify`.
    virtual void Clear(bool notify = true, bool deleteObjects = false, bool resetModified = false);

protected:
    int m_MaxCount;
    bxObjectWithPropertiesPool m_Members;
};
