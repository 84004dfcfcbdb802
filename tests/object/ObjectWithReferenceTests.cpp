/*
 * Tests bxObjectWithReference's list of event handlers and the notices it sends them, using
 * Recorder handlers that log each command event of chosen types. Notify queues one event per
 * registered handler, and the event is delivered later by dxProcessEvents or by the object's own
 * ProcessPendingEvents. Destroying the object posts bxEVT_OBJECT_DESTROYED to each handler, so
 * recorders are declared before the object and outlive it. The last tests cover an owning
 * bxObjectList and creation by class name.
 */
#include "Object/ObjectWithReference.h"
#include "tests/support/GuiTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Records every command event of the watched types that reaches it.
class Recorder : public wxEvtHandler
{
public:
    // Fields are copied when the event is handled. The object pointer is only compared, since the
    // object may already be gone.
    struct Seen
    {
        wxEventType type;
        void* clientData;
        int value;
        wxString text;
        wxObject* object;
    };
    std::vector<Seen> seen;

    explicit Recorder(std::initializer_list<wxEventType> types)
    {
        // Tests that Bind their own lambdas call Skip in them, so the event still reaches OnEvent.
        for (wxEventType t : types)
            Bind(wxEventTypeTag<wxCommandEvent>(t), &Recorder::OnEvent, this);
    }

private:
    void OnEvent(wxCommandEvent& e)
    {
        seen.push_back({e.GetEventType(), e.GetClientData(), e.GetInt(), e.GetString(), e.GetEventObject()});
    }
};

// A test-only event type, so no other handler in the program reacts to it.
wxDEFINE_EVENT(TEST_EVT_PING, wxCommandEvent);

}  // namespace

TEST(ObjectWithReference, DuplicateAddKeepsOneEntryAndRemoveAnswersOnce)
{
    Recorder handler({TEST_EVT_PING});
    bxObjectWithReference object;
    object.AddHandler(&handler);
    // The second add of the same pointer is ignored. The first remove then answers true and the
    // second false.
    object.AddHandler(&handler);
    EXPECT_EQ(object.GetHandlers().GetCount(), 1u);
    EXPECT_TRUE(object.RemoveHandler(&handler));
    EXPECT_FALSE(object.RemoveHandler(&handler));
    EXPECT_EQ(object.GetHandlers().GetCount(), 0u);
}

TEST(ObjectWithReference, NotifyQueuesEventForLaterWithAllFields)
{
    // Handlers are declared first: they must outlive the object, whose destructor posts to them.
    Recorder first({TEST_EVT_PING}), second({TEST_EVT_PING});
    bxObjectWithReference object;
    object.AddHandler(&first);
    object.AddHandler(&second);
    int data = 0;
    object.Notify(TEST_EVT_PING, &data, 42, "hello");
    // Seen still empty right after Notify proves the event was queued rather than handled inline.
    EXPECT_TRUE(first.seen.empty()) << "Notify must queue, not deliver at once";
    dxProcessEvents();
    for (Recorder* r : {&first, &second})
    {
        ASSERT_EQ(r->seen.size(), 1u);
        EXPECT_EQ(r->seen[0].clientData, &data);
        EXPECT_EQ(r->seen[0].value, 42);
        EXPECT_EQ(r->seen[0].text, "hello");
        EXPECT_EQ(r->seen[0].object, &object);
    }
}

TEST(ObjectWithReference, NotifyWithoutHandlersDoesNothing)
{
    // A handler that was registered and removed again must hear nothing, queued or direct.
    Recorder gone({TEST_EVT_PING});
    bxObjectWithReference object;
    object.AddHandler(&gone);
    ASSERT_TRUE(object.RemoveHandler(&gone));
    ASSERT_EQ(object.GetHandlers().GetCount(), 0u);
    // Both the queued and the direct path are tried with an empty list.
    object.Notify(TEST_EVT_PING, nullptr, 1, wxString());
    object.NotifyDirect(TEST_EVT_PING, nullptr, 1, wxString());
    dxProcessEvents();
    EXPECT_TRUE(gone.seen.empty());
    EXPECT_EQ(object.GetHandlers().GetCount(), 0u) << "notifying must not register anyone";
}

TEST(ObjectWithReference, NotificationsAlreadyQueuedSurviveHandlerRemoval)
{
    Recorder a({TEST_EVT_PING}), b({TEST_EVT_PING});
    bxObjectWithReference object;
    object.AddHandler(&a);
    object.AddHandler(&b);
    // While a handles the first notification, b is removed; the second notification,
    // already posted to a snapshot that held b, must still reach b.
    a.Bind(TEST_EVT_PING, [&](wxCommandEvent& e) {
        if (e.GetInt() == 1)
            object.RemoveHandler(&b);
        e.Skip();
    });
    object.Notify(TEST_EVT_PING, nullptr, 1, wxString());
    object.Notify(TEST_EVT_PING, nullptr, 2, wxString());
    dxProcessEvents();
    EXPECT_EQ(a.seen.size(), 2u);
    EXPECT_EQ(b.seen.size(), 2u);
    object.Notify(TEST_EVT_PING, nullptr, 3, wxString());
    dxProcessEvents();
    EXPECT_EQ(b.seen.size(), 2u);
}

TEST(ObjectWithReference, DestructionPostsOneDestroyedEventPerHandler)
{
    auto object = std::make_unique<bxObjectWithReference>();
    const wxObject* address = object.get();
    Recorder a({bxEVT_OBJECT_DESTROYED}), b({bxEVT_OBJECT_DESTROYED});
    object->AddHandler(&a);
    object->AddHandler(&b);
    // The reset runs the destructor, which posts the notices. They are delivered after the object
    // is gone, carrying -1, empty text, null data and the old address.
    object.reset();
    dxProcessEvents();
    for (Recorder* r : {&a, &b})
    {
        ASSERT_EQ(r->seen.size(), 1u);
        EXPECT_EQ(r->seen[0].type, bxEVT_OBJECT_DESTROYED);
        EXPECT_EQ(r->seen[0].value, -1);
        EXPECT_TRUE(r->seen[0].text.empty());
        EXPECT_EQ(r->seen[0].clientData, nullptr);
        EXPECT_EQ(r->seen[0].object, address);
    }
}

// The destroyed notice goes through the base Notify even when a subclass overrides it.
TEST(ObjectWithReference, DestructionUsesBaseNotifyNotOverride)
{
    struct Counting : bxObjectWithReference
    {
        int* calls;
        explicit Counting(int* c) : calls(c) {}
        void Notify(wxEventType t, void* d, int v, wxString s) override
        {
            ++*calls;
            bxObjectWithReference::Notify(t, d, v, s);
        }
    };
    int calls = 0;
    Recorder r({bxEVT_OBJECT_DESTROYED});
    {
        Counting object(&calls);
        object.AddHandler(&r);
    }
    dxProcessEvents();
    // The Counting override never runs during destruction, yet r still gets exactly one notice.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(r.seen.size(), 1u);
}

TEST(ObjectWithReference, PendingEventsCanBeProcessedOrDiscardedThroughTheObject)
{
    Recorder a({TEST_EVT_PING});
    bxObjectWithReference object;
    object.AddHandler(&a);
    object.Notify(TEST_EVT_PING, nullptr, 1, wxString());
    // This delivers at once without the loop. DeletePendingEvents below drops ping 2, so the loop
    // finds nothing.
    object.ProcessPendingEvents();
    EXPECT_EQ(a.seen.size(), 1u);
    object.Notify(TEST_EVT_PING, nullptr, 2, wxString());
    object.DeletePendingEvents();
    dxProcessEvents();
    EXPECT_EQ(a.seen.size(), 1u);
}

// Processing through the object handles what was queued when the call began, to a
// snapshot of the handlers: a handler may leave the list or post again meanwhile.
TEST(ObjectWithReference, ProcessingPendingEventsToleratesHandlersThatChangeThings)
{
    Recorder leaving({TEST_EVT_PING}), reposting({TEST_EVT_PING}), last({TEST_EVT_PING});
    bxObjectWithReference object;
    leaving.Bind(TEST_EVT_PING, [&](wxCommandEvent& e) {
        object.RemoveHandler(&leaving);
        e.Skip();
    });
    reposting.Bind(TEST_EVT_PING, [&](wxCommandEvent& e) {
        if (reposting.seen.size() < 5)
            reposting.QueueEvent(new wxCommandEvent(TEST_EVT_PING));
        e.Skip();
    });
    for (Recorder* handler : {&leaving, &reposting, &last})
        object.AddHandler(handler);
    object.Notify(TEST_EVT_PING, nullptr, 1, wxString());
    object.Notify(TEST_EVT_PING, nullptr, 2, wxString());
    object.ProcessPendingEvents();
    // leaving removes itself on ping 1 but still gets ping 2 from the snapshot. reposting's
    // self-posted events wait for the loop, so it counts 2. Two handlers remain.
    EXPECT_EQ(leaving.seen.size(), 2u);
    EXPECT_EQ(reposting.seen.size(), 2u);  // what it posted itself waits for the loop
    EXPECT_EQ(last.seen.size(), 2u);
    EXPECT_EQ(object.GetHandlers().GetCount(), 2u);
    // Clearing the handlers and reposting's queue keeps anything from being delivered to recorders
    // after they go out of scope.
    object.RemoveAllHandlers();
    reposting.DeletePendingEvents();
}

TEST(ObjectList, OwningListDeletesItsObjects)
{
    struct Counted : bxObject
    {
        int* deaths;
        explicit Counted(int* d) : deaths(d) {}
        ~Counted() override { ++*deaths; }
    };
    int deaths = 0;
    {
        bxObjectList list;
        // With DeleteContents(true) the list deletes its items when it is destroyed, so both
        // destructors run and deaths reaches 2.
        list.DeleteContents(true);
        list.Append(new Counted(&deaths));
        list.Append(new Counted(&deaths));
    }
    EXPECT_EQ(deaths, 2);
}

TEST(ObjectClassInfo, CreatableByClassName)
{
    for (const char* name : {"bxObject", "bxObjectWithReference"})
    {
        // wxCreateDynamicObject returns null for a class not registered with wx; the names are
        // compared as wide strings.
        std::unique_ptr<wxObject> made(wxCreateDynamicObject(name));
        ASSERT_NE(made, nullptr) << name;
        EXPECT_STREQ(made->GetClassInfo()->GetClassName(), wxString(name).wc_str());
    }
}
