#include "Object/Pool.h"

wxDEFINE_EVENT(bxEVT_POOL_CHANGED, wxCommandEvent);

bxPool::bxPool(int capacity) : m_MaxCount(capacity)
{
}

bxPool::~bxPool()
{
    m_Members.Clear();
}

bool bxPool::Add(bxObjectWithProperties* object, bool notify, bool allowDuplicates)
{
    if (static_cast<int>(m_Members.GetCount()) >= m_MaxCount)
        return false;
    if (!allowDuplicates)
        Remove(object, false, false, false);
    m_Members.Append(object);
    if (notify)
        Notify(bxEVT_POOL_CHANGED, object, bxPOOL_ADDED, wxString());
    return true;
}

bool bxPool::Remove(bxObjectWithProperties* object, bool notify, bool onlyFirst, bool deleteObject)
{
    for (auto node = m_Members.GetFirst(); node;)
    {
        auto next = node->GetNext();
        if (node->GetData() == object)
        {
            m_Members.DeleteNode(node);
            if (notify)
                Notify(bxEVT_POOL_CHANGED, object, bxPOOL_REMOVED, wxString());
            if (deleteObject)
            {
                // Further occurrences of a deleted object are unlinked without a second delete.
                for (auto rest = m_Members.GetFirst(); rest;)
                {
                    auto after = rest->GetNext();
                    if (rest->GetData() == object)
                        m_Members.DeleteNode(rest);
                    rest = after;
                }
                delete object;
                return onlyFirst;
            }
            if (onlyFirst)
                return true;
        }
        node = next;
    }
    return false;
}

bool bxPool::Contains(bxObjectWithProperties* object) const
{
    return m_Members.Find(object) != nullptr;
}

void bxPool::Clear(bool notify, bool deleteObjects, bool resetModified)
{
    while (!m_Members.IsEmpty())
    {
        auto node = m_Members.GetFirst();
        bxObjectWithProperties* object = node->GetData();
        if (resetModified && object)
            object->SetModified(false, notify);
        m_Members.DeleteNode(node);
        if (deleteObjects)
        {
            while (m_Members.DeleteObject(object))
            {
            }
            delete object;
        }
    }
    if (notify)
        Notify(bxEVT_POOL_CHANGED, nullptr, bxPOOL_CLEARED, wxString());
}
