// Objects that tell a list of event handlers what happened to them.
#pragma once

#include "Object/Object.h"

#include <wx/event.h>
#include <wx/string.h>
#include <wx/tracker.h>

// Toolkit pointer list of handlers; it never owns them.
WX_DECLARE_LIST(wxEvtHandler, bxEventHandlerList);

// Posted to every handler when an object with reference is destroyed:
// client data null, integer -1, empty string, event object = the (dead) object.
// Handlers may compare that pointer but must not dereference it.
wxDECLARE_EVENT(bxEVT_OBJECT_DESTROYED, wxCommandEvent);

// Trackable, so that a wxWeakRef to it turns null the moment it is destroyed: holders
// that outlive it need no queued notice to know.
class bxObjectWithReference : public bxObject, public wxTrackable
{
public:
    bxObjectWithReference() = default;
    // Posts bxEVT_OBJECT_DESTROYED through this class's own Notify, then drops the list.
    ~bxObjectWithReference() override;

    bxObjectWithReference(const bxObjectWithReference&) = delete;
    bxObjectWithReference& operator=(const bxObjectWithReference&) = delete;

    // Appends the handler unless the very same pointer is listed already.
    void AddHandler(wxEvtHandler* handler);
    // Removes the first entry equal to the handler; false (and no change) if absent.
    bool RemoveHandler(wxEvtHandler* handler);
    // Empties the list; the handlers themselves are not touched.
    void RemoveAllHandlers();
    // Asks every listed handler, in order, to process the events it had queued when the
    // call began (events posted meanwhile wait for the event loop), or to discard them.
    // Handlers may leave the list or be destroyed meanwhile.
    void ProcessPendingEvents();
    void DeletePendingEvents();

    const bxEventHandlerList& GetHandlers() const { return m_Handlers; }

    // Queues one wxCommandEvent (id -1) with the given type, client data, integer and
    // string to each handler of a snapshot of the list, so handlers added or removed
    // meanwhile do not disturb it. Handlers see it later, from the event loop.
    virtual void Notify(wxEventType type, void* clientData, int value, wxString text);
    // The same over the live list, without the snapshot.
    virtual void NotifyDirect(wxEventType type, void* clientData, int value, wxString text);

private:
    wxCommandEvent MakeEvent(wxEventType type, void* clientData, int value, const wxString& text);

    bxEventHandlerList m_Handlers;

    wxDECLARE_DYNAMIC_CLASS(bxObjectWithReference);
};
