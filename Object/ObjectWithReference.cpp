#include "Object/ObjectWithReference.h"

#include <wx/app.h>
#include <wx/listimpl.cpp>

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
// The toolkit asserts when asked to process the queue of a handler that has none,
// and offers no public test; the pointer-to-member taken inside a derived class
// reads the queue of any handler.
struct PendingQueue : wxEvtHandler
{
    static bool IsEmpty(const wxEvtHandler* handler)
    {
        wxList* wxEvtHandler::*queue = &PendingQueue::m_pendingEvents;
        const wxList* events = handler->*queue;
        return events == nullptr || events->IsEmpty();
    }
};
}  // namespace

void bxObjectWithReference::ProcessPendingEvents()
{
    for (wxEvtHandler* handler : m_Handlers)
        // The toolkit handles one queued event per call.
        while (!PendingQueue::IsEmpty(handler))
            handler->ProcessPendingEvents();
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

wxCommandEvent bxObjectWithReference::MakeEvent(wxEventType type, void* clientData, int value,
                                                const wxString& text)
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
