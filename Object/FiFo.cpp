#include "Object/FiFo.h"

#include <cstdio>

bxObjectFiFo::bxObjectFiFo(int maxCount) : m_MaxCount(maxCount)
{
}

bxObjectFiFo::~bxObjectFiFo()
{
    m_List.DeleteContents(false);
    m_List.Clear();
}

bool bxObjectFiFo::Push(bxObject* object)
{
    if (static_cast<int>(m_List.GetCount()) >= m_MaxCount)
    {
        // A narrow write: the toolkit's wide printf would turn stdout wide-oriented, and
        // every later narrow write to it (the trace lines) would then be lost.
        std::fputs("FiFo is Full!\n", stdout);
        return false;
    }
    m_List.Append(object);
    return true;
}

bxObject* bxObjectFiFo::Pop()
{
    auto* node = m_List.GetFirst();
    if (!node)
        return nullptr;
    bxObject* object = node->GetData();
    m_List.DeleteNode(node);
    return object;
}

void bxObjectFiFo::Remove(bxObject* object, bool all)
{
    auto* node = m_List.GetFirst();
    while (node)
    {
        auto* next = node->GetNext();
        if (node->GetData() == object)
        {
            m_List.DeleteNode(node);
            if (!all)
                return;
        }
        node = next;
    }
}

void bxObjectFiFo::Clear()
{
    m_List.Clear();
}
