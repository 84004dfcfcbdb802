#include "Object/ObjectWithReference.h"

#include <wx/app.h>
#include <wx/listimpl.cpp>

#include <memory>
#include <utility>
#include <vector>

WX_DEFINE_LIST(bxEventHandlerList);

wxDEFINE_EVENT(bxEVT_OBJECT_DESTROYED, wxCommandEvent);

wxIMPLEMENT_DYNAMIC_CLASS(bxObjectWithReference, bxObject);

bxObjectWithReference::~bxObjectWithReference()
{
    // Qualified call: a derived override must not run on a half-destroyed object.
    bxObjectWithReference::Notify(bxEVT_OBJECT_DESTROYED, nullptr, -1, wxString());
    m_Handlers.Clear();
}

void bxObjectWithReference::AddHandler(wxEvtHandler* handler)
{
    if (!m_Handlers.Find(handler))
        m_Handlers.Append(handler);
}

bool bxObjectWithReference::RemoveHandler(wxEvtHandler* handler)
{
    return m_Handlers.DeleteObject(handler);
}

void bxObjectWithReference::RemoveAllHandlers()
{
    m_Handlers.Clear();
}

namespace {
const wxEventType kEndOfQueue = wxNewEventType();

// Queued behind a handler's events when processing begins: once it is gone (processed,
// or deleted with the queue or the handler), everything queued before it was handled.
// Its category lets it pass inside any yield, so the loop below always ends.
class EndOfQueue : public wxEvent
{
public:
    explicit EndOfQueue(std::shared_ptr<bool> gone) : wxEvent(0, kEndOfQueue), m_Gone(std::move(gone)) {}
    EndOfQueue(const EndOfQueue& other) = default;
    ~EndOfQueue() override
    {
        if (m_Gone.use_count() == 2)
            *m_Gone = true;
    }
    wxEvent* Clone() const override { return new EndOfQueue(*this); }
    wxEventCategory GetEventCategory() const override { return wxEVT_CATEGORY_ALL; }

private:
    std::shared_ptr<bool> m_Gone;
};
}  // namespace

void bxObjectWithReference::ProcessPendingEvents()
{
    if (!wxTheApp)
        return;
    // A snapshot, each with its end mark queued now: handlers may leave the list, be
    // destroyed or post again while earlier ones run.
    std::vector<std::pair<wxEvtHandler*, std::shared_ptr<bool>>> ends;
    for (wxEvtHandler* handler : m_Handlers)
    {
        auto gone = std::make_shared<bool>(false);
        handler->QueueEvent(new EndOfQueue(gone));
        ends.emplace_back(handler, std::move(gone));
    }
    for (auto& end : ends)
        // The toolkit handles one queued event per call. A destroyed handler deleted its
        // queue, end mark included, so it is never touched here.
        while (!*end.second)
            end.first->ProcessPendingEvents();
}

void bxObjectWithReference::DeletePendingEvents()
{
    for (wxEvtHandler* handler : m_Handlers)
    {
        handler->DeletePendingEvents();
        // The toolkit keeps the emptied handler in the application's list, whose next
        // round would then assert on the empty queue.
        if (wxTheApp)
            wxTheApp->RemovePendingEventHandler(handler);
    }
}

wxCommandEvent bxObjectWithReference::MakeEvent(wxEventType type, void* clientData, int value, const wxString& text)
{
    wxCommandEvent event(type, -1);
    event.SetClientData(clientData);
    event.SetInt(value);
    event.SetEventObject(this);
    event.SetString(text);
    return event;
}

void bxObjectWithReference::Notify(wxEventType type, void* clientData, int value, wxString text)
{
    wxCommandEvent event = MakeEvent(type, clientData, value, text);
    bxEventHandlerList snapshot;
    for (wxEvtHandler* handler : m_Handlers)
        snapshot.Append(handler);
    for (wxEvtHandler* handler : snapshot)
        handler->AddPendingEvent(event);
}

void bxObjectWithReference::NotifyDirect(wxEventType type, void* clientData, int value, wxString text)
{
    wxCommandEvent event = MakeEvent(type, clientData, value, text);
    for (wxEvtHandler* handler : m_Handlers)
        handler->AddPendingEvent(event);
}
