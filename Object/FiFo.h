// A bounded first-in-first-out queue of object pointers.
#pragma once

#include "Object/Object.h"

// Holds pointers only: it never deletes an object, not even when it is destroyed.
class bxObjectFiFo
{
public:
    // A queue that accepts at most `maxCount` objects (none when maxCount <= 0).
    explicit bxObjectFiFo(int maxCount);
    ~bxObjectFiFo();

    bxObjectFiFo(const bxObjectFiFo&) = delete;
    bxObjectFiFo& operator=(const bxObjectFiFo&) = delete;

    // Appends the object and returns true; when the queue is full, prints
    // "FiFo is Full!\n" on standard output and returns false.
    virtual bool Push(bxObject* object);
    // Takes out and returns the oldest object; null when the queue is empty.
    virtual bxObject* Pop();
    // Removes the oldest entry holding `object`, or every such entry when `all` is set.
    virtual void Remove(bxObject* object, bool all);
    // Empties the queue.
    virtual void Clear();

    int GetCount() const { return static_cast<int>(m_List.GetCount()); }
    int GetMaxCount() const { return m_MaxCount; }

private:
    int m_MaxCount;
    bxObjectList m_List;
};
