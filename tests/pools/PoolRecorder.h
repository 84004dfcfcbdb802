// Records the pool notifications that reach one handler.
#pragma once

#include "Object/Pool.h"
#include "tests/support/GuiTest.h"

#include <ostream>
#include <vector>

struct PoolEvent
{
    int code;
    void* data;
    // Only code and data pointer are compared, so whole vectors of events can be checked with
    // EXPECT_EQ.
    bool operator==(const PoolEvent& other) const { return code == other.code && data == other.data; }
};

// Lets gtest print events when a comparison fails.
inline std::ostream& operator<<(std::ostream& out, const PoolEvent& event)
{
    return out << "{" << event.code << ", " << event.data << "}";
}

class PoolRecorder : public wxEvtHandler
{
public:
    PoolRecorder() { Bind(bxEVT_POOL_CHANGED, &PoolRecorder::OnPool, this); }

    // Lets the queued notifications arrive, then hands them over and forgets them.
    std::vector<PoolEvent> Take()
    {
        dxProcessEvents();
        dxProcessEvents();
        std::vector<PoolEvent> taken;
        // Swapping empties m_Seen, so the next Take reports only later notifications.
        taken.swap(m_Seen);
        return taken;
    }

    // True when no event arrived yet, or when every event came from pool.
    bool fromPool(const wxObject* pool) const { return m_AllFrom == nullptr || m_AllFrom == pool; }
    // Stays true until some notification carries a non-empty string.
    bool textsEmpty = true;

private:
    void OnPool(wxCommandEvent& event)
    {
        m_Seen.push_back({event.GetInt(), event.GetClientData()});
        if (!event.GetString().empty())
            textsEmpty = false;
        // The first sender is remembered. A second, different sender switches to the marker value
        // 1, which equals no real pool, so fromPool then fails.
        if (m_AllFrom == nullptr)
            m_AllFrom = event.GetEventObject();
        else if (m_AllFrom != event.GetEventObject())
            m_AllFrom = reinterpret_cast<wxObject*>(1);
    }

    std::vector<PoolEvent> m_Seen;
    const wxObject* m_AllFrom = nullptr;
};
