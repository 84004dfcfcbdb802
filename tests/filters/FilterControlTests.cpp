// The two filter controls driven with simulated keys on the test display.
#include "PropertyGridBaseClasses/FilterComboCtrl.h"
#include "tests/filters/FilterTestObjects.h"
#include "tests/support/GuiTest.h"

#include <wx/frame.h>
#include <wx/stopwatch.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Counts the filter notifications that reach one handler.
class FilterEvents : public wxEvtHandler
{
public:
    // Both handlers are bound on this object itself, so it counts only what is routed to it. The
    // fixture pushes it onto the frame, and the combo boxes receive it as their event target.
    FilterEvents()
    {
        Bind(bxEVT_FILTER_CHANGED, &FilterEvents::OnChanged, this);
        Bind(bxEVT_FILTER_ENTER, &FilterEvents::OnEnter, this);
    }
    // Several tests compare a count taken before an action with the count after it. Tests that
    // assert an absolute number rely on a fresh fixture starting at zero.
    int changed = 0;
    int enter = 0;
    // Both handlers write this, so it holds the source of whichever notification came last.
    wxObject* lastObject = nullptr;
    int lastId = 0;
    wxString enterText;
    // A wxStopWatch runs from construction, so times are milliseconds since the fixture was built.
    // lastChangedAt stays -1 until the first change notification.
    wxStopWatch clock;
    long lastChangedAt = -1;

private:
    void OnChanged(wxCommandEvent& event)
    {
        ++changed;
        lastObject = event.GetEventObject();
        lastId = event.GetId();
        // Test 359 compares this stamp with the clock reading taken right after typing, to measure
        // how long the notification was held back.
        lastChangedAt = clock.Time();
    }
    void OnEnter(wxCommandEvent& event)
    {
        ++enter;
        // The Shift+Enter test expects this string to be the field text before the insertion
        // point, not the whole field.
        enterText = event.GetString();
        lastObject = event.GetEventObject();
    }
};

// Each test builds its controls as children of m_Frame, over a pool of four items. The frame
// routes notifications into m_Events.
class FilterControlTest : public ::testing::Test
{
protected:
    FilterControlTest()
    {
        // The arguments are name, status, an empty level and type. "lamp" occurs in two names, "x"
        // in two names but only one lamp type, and "1234" is what the extract test must find.
        m_Items.push_back(std::make_unique<FilterItem>(wxT("lamp post"), wxT("on"), wxString(), wxT("lamp")));
        m_Items.push_back(std::make_unique<FilterItem>(wxT("x lamp"), wxT("off"), wxString(), wxT("lamp")));
        m_Items.push_back(std::make_unique<FilterItem>(wxT("x fan"), wxT("on"), wxString(), wxT("fan")));
        m_Items.push_back(std::make_unique<FilterItem>(wxT("1234"), wxT("on"), wxString(), wxT("fan")));
        // The pool holds raw pointers into m_Items. Members are destroyed in reverse order, so the
        // pool goes before the items it points to.
        for (auto& item : m_Items)
            m_Source.Append(item.get());
        m_Frame = new wxFrame(nullptr, wxID_ANY, wxT("filters"), wxPoint(50, 50), wxSize(500, 200));
        // The handler goes first in the frame's chain, so notifications that propagate up from
        // child controls reach it.
        m_Frame->PushEventHandler(&m_Events);
    }

    ~FilterControlTest() override
    {
        // PopEventHandler deletes nothing by default, which matters because m_Events is a member.
        // It is popped before the frame goes, so the frame no longer routes events into it.
        m_Frame->PopEventHandler();
        // wxWidgets defers the deletion of a top-level window, so pending events are processed
        // afterwards to let it finish before the next test.
        m_Frame->Destroy();
        dxProcessEvents();
    }

    void Show(wxWindow* control)
    {
        // The frame has no sizer, so the control is placed and sized by hand at (10,10), 400 by
        // 40.
        control->SetSize(10, 10, 400, 40);
        m_Frame->Show();
        m_Frame->Raise();
        // Simulated input reaches only a window that is really on screen. The extra 50 ms let
        // layout and paint events settle.
        dxWaitUntil([this] { return m_Frame->IsShownOnScreen(); });
        dxRunEventsFor(50);
    }

    // Gives `field` the keyboard focus and sends the keys through the X server.
    void Focus(wxWindow* field)
    {
        // On X the focus change can arrive later, so the wait below is needed before any keys are
        // sent.
        field->SetFocus();
        // The combo control reports the focus of its inner text field as its own.
        ASSERT_TRUE(dxWaitUntil([field] {
            wxWindow* focus = wxWindow::FindFocus();
            // The dynamic_cast limits the parent case to a combo control, so a plain parent that
            // holds the focus does not count.
            return focus == field || (focus && focus == field->GetParent() && dynamic_cast<wxComboCtrl*>(focus));
        })) << "the field did not get the keyboard focus";
    }

    std::vector<std::unique_ptr<FilterItem>> m_Items;
    bxObjectWithPropertiesPool m_Source;
    wxFrame* m_Frame = nullptr;
    FilterEvents m_Events;
};

// Both controls with completion on: an edit inside the text keeps what follows the
// cursor and completes nothing there; the query is the user's whole text.
TEST_F(FilterControlTest, EditingInsideTheTextKeepsTheRestWithCompletionOn)
{
    // Each case places text, optionally types at the end to raise a completion, then moves the
    // cursor and presses one key.
    struct Case
    {
        const char* what;
        const char* text;        // in the field before
        const char* typedAtEnd;  // typed first, so that a completion shows
        long cursor;             // then the cursor goes here
        int key;                 // and this key is pressed
        const char* expect;
        long expectCursor;
    };
    // Take "backspace of the first letter": the field holds "xlamp" with the cursor at 1. The
    // backspace removes the x, leaving "lamp" with the cursor at 0. In the last case, typing "la"
    // shows a completion from the stored filters; 'x' at position 1 then gives "lxa" with the
    // cursor at 2 and no completion.
    const Case cases[] = {
        {"a letter after a word", "lamp,on", "", 4, 's', "lamps,on", 5},
        {"a letter at the start", "amp,on", "", 0, 'l', "lamp,on", 1},
        {"backspace inside", "lamp,on", "", 4, WXK_BACK, "lam,on", 3},
        {"backspace of the first letter", "xlamp", "", 1, WXK_BACK, "lamp", 0},
        {"a letter inside while a completion shows", "", "la", 1, 'x', "lxa", 2},
    };
    // Every case runs against both controls, each time on a new control that is destroyed at the
    // end of the iteration.
    for (const bool panel : {false, true})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(panel ? "filter panel: " : "filter combo box: ") + c.what);
            wxWindow* control = nullptr;
            wxTextCtrl* field = nullptr;
            std::function<wxString()> query;
            std::function<bool()> suggesting;
            if (panel)
            {
                // A 20 ms delay keeps the panel's timed notification short, so the wait below ends
                // quickly.
                auto* filter = new bxFilterComboCtrl(m_Frame, wxID_ANY, &m_Source, wxString(), true);
                filter->SetDelay(20);
                // "lamps post" is stored so that "lamps,on" would have a completion if the control
                // completed inside the text.
                filter->StoreFilter(wxT("lamps post"));
                filter->StoreFilter(wxT("lamp"));
                control = filter;
                field = filter->GetTextCtrl();
                // These two lambdas hide the API difference. The panel exposes the suggestion
                // text, while the combo box only reports whether one is shown.
                query = [filter] { return filter->GetQueryExpression(); };
                suggesting = [filter] { return !filter->GetSuggestion().empty(); };
            }
            else
            {
                // The combo box takes the event handler as an argument and has no delay to set.
                auto* filter = new bxFilterComboBox(m_Frame, wxID_ANY, &m_Source, wxString(), &m_Events, true);
                filter->StoreFilter(wxT("lamps post"));
                filter->StoreFilter(wxT("lamp"));
                control = filter;
                field = filter->GetTextCtrl();
                query = [filter] { return filter->GetQueryExpression(); };
                suggesting = [filter] { return filter->IsSuggestionShown(); };
            }
            Show(control);
            // ChangeValue sends no text event, so the starting text raises no notification.
            field->ChangeValue(wxString(c.text));
            Focus(field);
            wxUIActionSimulator sim;
            // An empty typedAtEnd string skips the typing, since only its first character is
            // tested.
            if (*c.typedAtEnd)
            {
                field->SetInsertionPointEnd();
                sim.Text(c.typedAtEnd);
                ASSERT_TRUE(dxWaitUntil(suggesting)) << "no completion after typing at the end";
            }
            // The count is taken after any typing, so only the edit's own notification is waited
            // for.
            const int before = m_Events.changed;
            field->SetInsertionPoint(c.cursor);
            sim.Char(c.key);
            ASSERT_TRUE(dxWaitUntil([&] { return m_Events.changed > before; }));
            // The extra 50 ms give a late completion time to appear before the test asserts that
            // none shows.
            dxRunEventsFor(50);
            EXPECT_EQ(field->GetValue(), wxString(c.expect));
            EXPECT_EQ(field->GetInsertionPoint(), c.expectCursor);
            EXPECT_FALSE(suggesting());
            // With no base filter, the query expression is the whole field text, including what
            // follows the cursor.
            EXPECT_EQ(query(), wxString(c.expect));
            // Destroying and processing events removes this control before the next one is placed
            // at the same spot.
            control->Destroy();
            dxProcessEvents();
        }
}

// ---- combo box -----------------------------------------------------------------------

class FilterComboBoxTest : public FilterControlTest
{
protected:
    FilterComboBoxTest()
    {
        // m_Events is passed as the event target, and the last argument turns completion on.
        m_Combo = new bxFilterComboBox(m_Frame, wxID_ANY, &m_Source, wxString(), &m_Events, true);
        m_Combo->AddSearchProperty(wxT("Name"), wxT("Name"));
        Show(m_Combo);
    }

    wxTextCtrl* Field() const { return m_Combo->GetTextCtrl(); }

    bxFilterComboBox* m_Combo;
};

TEST_F(FilterComboBoxTest, CompletionIsShownButNotTaken)
{
    m_Combo->StoreFilter(wxT("lamp"));
    Focus(Field());
    wxUIActionSimulator sim;
    sim.Text("lam");
    // With "lamp" stored, typing "lam" shows "lamp" in the field, but the typed length stays 3 and
    // the cursor sits at the end of what was typed.
    ASSERT_TRUE(dxWaitUntil([this] { return m_Combo->GetTypedLength() == 3 && m_Combo->IsSuggestionShown(); }));
    EXPECT_EQ(Field()->GetValue(), wxT("lamp"));
    EXPECT_EQ(Field()->GetInsertionPoint(), 3);
    EXPECT_EQ(m_Events.changed, 3);  // at once, one per keystroke
    EXPECT_EQ(m_Combo->GetQueryExpression(), wxT("lam"));

    sim.Char(WXK_RETURN);
    // Enter stores the typed "lam", not the shown completion, in front of "lamp". That grows the
    // history from one entry to two, and popup row 0 follows.
    ASSERT_TRUE(dxWaitUntil([this] { return m_Combo->GetHistory().size() == 2; }));
    EXPECT_EQ(m_Combo->GetHistory()[0], wxT("lam"));
    EXPECT_EQ(m_Combo->GetPopup()->GetItemText(0), wxT("lam"));
}

TEST_F(FilterComboBoxTest, RightArrowAcceptsTheCompletion)
{
    m_Combo->StoreFilter(wxT("lamp"));
    Focus(Field());
    wxUIActionSimulator sim;
    sim.Text("lam");
    ASSERT_TRUE(dxWaitUntil([this] { return m_Combo->IsSuggestionShown(); }));
    // Right arrow makes the completion typed text: length 4, query "lamp", and exactly the two
    // lamp items match.
    sim.Char(WXK_RIGHT);
    ASSERT_TRUE(dxWaitUntil([this] { return !m_Combo->IsSuggestionShown(); }));
    EXPECT_EQ(m_Combo->GetTypedLength(), 4);
    EXPECT_EQ(m_Combo->GetQueryExpression(), wxT("lamp"));
    EXPECT_EQ(NamesOf(*m_Combo->GetFilteredObjects()), wxT("lamp post|x lamp"));

    // Enter stores lamp, which is stored already: the history stays as it was.
    sim.Char(WXK_RETURN);
    // Nothing changes here, so there is no condition to wait on and a fixed 100 ms is used
    // instead.
    dxRunEventsFor(100);
    ASSERT_EQ(m_Combo->GetHistory().size(), 1u);
    EXPECT_EQ(m_Combo->GetHistory()[0], wxT("lamp"));
}

TEST_F(FilterComboBoxTest, LeftArrowDropsTheCompletion)
{
    m_Combo->StoreFilter(wxT("lamp"));
    Focus(Field());
    wxUIActionSimulator sim;
    sim.Text("lam");
    ASSERT_TRUE(dxWaitUntil([this] { return m_Combo->IsSuggestionShown(); }));
    // The count is taken once the completion shows, so the left arrow must add exactly one
    // notification.
    const int before = m_Events.changed;
    sim.Char(WXK_LEFT);
    ASSERT_TRUE(dxWaitUntil([this] { return !m_Combo->IsSuggestionShown(); }));
    EXPECT_EQ(Field()->GetValue(), wxT("lam"));
    // Left moves the cursor from 3 to 2 and removes the shown "p", leaving only "lam".
    EXPECT_EQ(Field()->GetInsertionPoint(), 2);
    EXPECT_EQ(m_Events.changed, before + 1);
}

TEST_F(FilterComboBoxTest, HistoryKeepsTenNewestFirst)
{
    // Eleven filters are stored and the limit is ten, so "filter 1", the oldest, is dropped.
    for (int i = 1; i <= 11; ++i)
        m_Combo->StoreFilter(wxString::Format(wxT("filter %d"), i));
    ASSERT_EQ(m_Combo->GetHistory().size(), 10u);
    EXPECT_EQ(m_Combo->GetHistory()[0], wxT("filter 11"));
    EXPECT_EQ(m_Combo->GetHistory()[9], wxT("filter 2"));
    // The popup rows mirror the history in the same newest-first order.
    EXPECT_EQ(m_Combo->GetPopup()->GetItemCount(), 10);
    EXPECT_EQ(m_Combo->GetPopup()->GetItemText(9), wxT("filter 2"));

    m_Combo->StoreFilter(wxT("filter 5"));    // stored already: nothing changes
    m_Combo->StoreFilter(wxT(" filter 7 "));  // trimmed before the check
    m_Combo->StoreFilter(wxT("   "));
    // None of the three calls touched the front or the size. Unlike the panel (test 500), a
    // duplicate is not moved to the front.
    EXPECT_EQ(m_Combo->GetHistory()[0], wxT("filter 11"));
    EXPECT_EQ(m_Combo->GetHistory().size(), 10u);
}

TEST_F(FilterControlTest, ComboBoxToolTipFitsItsMode)
{
    // The event target may be null here. Only the tooltip, which depends on the completion flag,
    // is checked.
    auto* completing = new bxFilterComboBox(m_Frame, wxID_ANY, &m_Source, wxString(), nullptr, true);
    auto* plain = new bxFilterComboBox(m_Frame, wxID_ANY, &m_Source, wxString(), nullptr, false);
    EXPECT_EQ(completing->GetToolTipText(),
              wxT("Press right arrow to accept the auto complete suggestion, press enter to store the filter"));
    EXPECT_EQ(plain->GetToolTipText(), wxT("Press Enter to store the filter"));
}

TEST_F(FilterComboBoxTest, ChoosingAHistoryRowMovesItToTheFront)
{
    for (const char* filter : {"one", "two", "three"})
        m_Combo->StoreFilter(wxString(filter));
    // The history is newest first, so after storing one, two and three, row 2 is the oldest entry.
    m_Combo->GetPopup()->ChooseRow(2);  // "one", with the list closed
    dxProcessEvents();
    EXPECT_EQ(Field()->GetValue(), wxT("one"));
    EXPECT_EQ(m_Combo->GetQueryExpression(), wxT("one"));
    EXPECT_EQ(m_Combo->GetHistory()[0], wxT("one"));
    EXPECT_EQ(m_Combo->GetPopup()->GetItemText(0), wxT("one"));
    // Choosing a stored filter moves it to the front without adding a second copy, so the size
    // stays 3.
    EXPECT_EQ(m_Combo->GetHistory().size(), 3u);
}

// A row picked with the mouse from the open list: the field and the query take that
// row's text, whatever the list does with its order afterwards.
TEST_F(FilterComboBoxTest, PickingAHistoryRowFromTheOpenList)
{
    // The history becomes fan, lamp, x, so row 1 at 306 is "lamp".
    for (const char* filter : {"x", "lamp", "fan"})
        m_Combo->StoreFilter(wxString(filter));
    // ChangeValue raises no notification, which is why the count at 300 must still be zero.
    Field()->ChangeValue(wxT("typed"));
    const auto open = [this] {
        m_Combo->ShowPopup();
        return dxWaitUntil([this] { return m_Combo->IsPopupShown() && m_Combo->GetPopup()->IsShownOnScreen(); });
    };

    // Closed without a pick: the field keeps its text.
    ASSERT_TRUE(open());
    // Dismissing without a pick must leave the field, the query and the notification count
    // untouched.
    m_Combo->GetPopup()->Dismiss();
    ASSERT_TRUE(dxWaitUntil([this] { return !m_Combo->IsPopupShown(); }));
    dxProcessEvents();
    EXPECT_EQ(Field()->GetValue(), wxT("typed"));
    EXPECT_EQ(m_Combo->GetQueryExpression(), wxT("typed"));
    EXPECT_EQ(m_Events.changed, 0);

    ASSERT_TRUE(open());
    // This gives the opened list time to lay out before a row rectangle is read.
    dxRunEventsFor(100);
    const int before = m_Events.changed;
    wxRect rect;
    ASSERT_TRUE(m_Combo->GetPopup()->GetItemRect(1, rect));  // "lamp"
    wxUIActionSimulator sim;
    // The point is 10 pixels into the row, halfway down it, converted to screen coordinates
    // because the simulator moves the real pointer.
    sim.MouseMove(m_Combo->GetPopup()->ClientToScreen(rect.GetPosition() + wxPoint(10, rect.height / 2)));
    dxRunEventsFor(50);
    sim.MouseClick();
    ASSERT_TRUE(dxWaitUntil([this] { return !m_Combo->IsPopupShown(); }));
    dxRunEventsFor(100);
    EXPECT_EQ(Field()->GetValue(), wxT("lamp"));
    EXPECT_EQ(m_Combo->GetQueryExpression(), wxT("lamp"));
    EXPECT_EQ(NamesOf(*m_Combo->GetFilteredObjects()), wxT("lamp post|x lamp"));
    EXPECT_EQ(m_Combo->GetHistory()[0], wxT("lamp"));
    EXPECT_EQ(m_Combo->GetPopup()->GetItemText(0), wxT("lamp"));
    EXPECT_EQ(m_Events.changed - before, 1);
}

TEST_F(FilterControlTest, ComboBoxQueriesWithTheBaseFilter)
{
    // With base filter "Type==lamp" and empty text, the query is the base alone. With text "x",
    // the text block comes first, joined by a comma. Only "x lamp" has both an x in its name and
    // the lamp type; "x fan" fails the type.
    auto* combo = new bxFilterComboBox(m_Frame, wxID_ANY, &m_Source, wxT("Type==lamp"), &m_Events, false);
    combo->AddSearchProperty(wxT("Name"), wxT("Name"));
    EXPECT_EQ(combo->GetQueryExpression(), wxT("Type==lamp"));
    EXPECT_EQ(NamesOf(*combo->GetFilteredObjects()), wxT("lamp post|x lamp"));
    // SetValue sends a text event, yet the query is read at once with no wait.
    combo->GetTextCtrl()->SetValue(wxT("x"));
    EXPECT_EQ(combo->GetQueryExpression(), wxT("x,Type==lamp"));
    EXPECT_EQ(NamesOf(*combo->GetFilteredObjects()), wxT("x lamp"));
}

// ---- panel ---------------------------------------------------------------------------

class FilterPanelTest : public FilterControlTest
{
protected:
    void Make(bool autoComplete, const wxString& baseFilter = wxString(), bool refresh = false)
    {
        // The fixed id 77 lets tests check the id of the notification. The refresh flag decides
        // whether a refresh button exists (see 546).
        m_Panel = new bxFilterComboCtrl(m_Frame, 77, &m_Source, baseFilter, autoComplete, refresh);
        m_Panel->AddSearchProperty(wxT("Name"), wxT("Name"));
        Show(m_Panel);
    }

    wxTextCtrl* Field() const { return m_Panel->GetTextCtrl(); }

    // Holds the timer back; the test runs its step (RunTimerStep) by hand.
    void HoldTimer() { m_Panel->SetDelay(3600 * 1000); }
    // Runs the timer's step once `typed` shows in the field (every key has arrived).
    void StepWhenShown(const wxString& typed)
    {
        // Simulated keys arrive asynchronously, so the step waits for the whole text. Otherwise it
        // would filter on a partial one.
        ASSERT_TRUE(dxWaitUntil([&] { return Field()->GetValue() == typed; })) << Field()->GetValue();
        // A pending timer shows that the key events armed it before the step is run by hand.
        ASSERT_TRUE(m_Panel->IsTimerPending());
        m_Panel->RunTimerStep();
    }

    bxFilterComboCtrl* m_Panel = nullptr;
};

TEST_F(FilterPanelTest, KeystrokesWithinTheDelayGiveOneNotification)
{
    Make(false);
    Focus(Field());
    wxUIActionSimulator sim;
    sim.Text("lam");
    const long typed = m_Events.clock.Time();
    // The timer is not held here, so the three keys within the delay must give one notification in
    // all.
    ASSERT_TRUE(dxWaitUntil([this] { return m_Events.changed == 1; }));
    // The notification arrives at least 150 ms after the typing call returns. The extra 400 ms
    // show that no second one follows.
    EXPECT_GE(m_Events.lastChangedAt - typed, 150);  // the timer restarts on every keystroke
    dxRunEventsFor(400);
    EXPECT_EQ(m_Events.changed, 1);
    EXPECT_EQ(m_Events.lastObject, m_Panel);
    EXPECT_EQ(m_Events.lastId, 77);
    EXPECT_EQ(NamesOf(*m_Panel->GetFilteredObjects()), wxT("lamp post|x lamp"));
}

TEST_F(FilterPanelTest, ExtractRuleCutsAPastedText)
{
    Make(true);
    HoldTimer();
    // Marker "SN:" with length -1. In "Device SN:1234 ok" the result is "1234": the text after the
    // marker, stopping before the blank.
    m_Panel->SetExtractRule(wxT("SN:"), -1);
    Focus(Field());
    // SetValue sends a text event, as a paste would, while the held timer waits for the step run
    // by hand.
    Field()->SetValue(wxT("Device SN:1234 ok"));
    Field()->SetInsertionPointEnd();
    StepWhenShown(wxT("Device SN:1234 ok"));
    EXPECT_EQ(m_Events.changed, 1);
    EXPECT_EQ(Field()->GetValue(), wxT("1234"));
    EXPECT_EQ(m_Panel->GetQueryExpression(), wxT("1234"));
    EXPECT_EQ(NamesOf(*m_Panel->GetFilteredObjects()), wxT("1234"));

    // Fixed lengths, and texts without the marker.
    EXPECT_EQ(m_Panel->ExtractText(wxT("no marker here")), wxT("no marker here"));
    m_Panel->SetExtractRule(wxT("SN:"), 2);
    // With length 2, only the first marker counts, and two characters follow it: "12".
    EXPECT_EQ(m_Panel->ExtractText(wxT("a SN:1234 SN:9")), wxT("12"));
    m_Panel->SetExtractRule(wxString(), -1);
    EXPECT_EQ(m_Panel->ExtractText(wxT("a SN:1234")), wxT("a SN:1234"));
}

TEST_F(FilterPanelTest, CompletionCandidatesCycleAndEnterStoresTheTypedText)
{
    Make(true);
    HoldTimer();
    m_Panel->StoreFilter(wxT("lamp"));
    // Both stored filters start with "la" regardless of case, so typing "la" gives two candidates,
    // in the order they were stored.
    m_Panel->StoreFilter(wxT("Lamp post"));
    Focus(Field());
    wxUIActionSimulator sim;
    sim.Text("la");
    StepWhenShown(wxT("la"));
    EXPECT_EQ(m_Events.changed, 1);
    EXPECT_EQ(m_Panel->GetCandidateCount(), 2);  // without case, in the order added
    EXPECT_EQ(Field()->GetValue(), wxT("lamp"));
    // The field keeps the typed "la" and appends the rest of the candidate, so "lamp" shows with
    // the suggestion "mp" and the cursor at 2.
    EXPECT_EQ(m_Panel->GetSuggestion(), wxT("mp"));
    EXPECT_EQ(Field()->GetInsertionPoint(), 2);
    EXPECT_EQ(m_Panel->GetQueryExpression(), wxT("la"));
    // Typed characters in the text colour, the suggestion in light grey.
    wxTextAttr typedStyle, suggestionStyle;
    ASSERT_TRUE(Field()->GetStyle(1, typedStyle));
    ASSERT_TRUE(Field()->GetStyle(3, suggestionStyle));
    EXPECT_EQ(typedStyle.GetTextColour(), *wxBLACK);
    EXPECT_EQ(suggestionStyle.GetTextColour(), wxColour(192, 192, 192));

    sim.Char(WXK_UP);
    // Up moves to the candidate "Lamp post". Its remainder "mp post" is appended to the typed
    // "la", so the field reads "lamp post" in lower case.
    ASSERT_TRUE(dxWaitUntil([this] { return m_Panel->GetSuggestion() == wxT("mp post"); }));
    EXPECT_EQ(Field()->GetValue(), wxT("lamp post"));
    sim.Char(WXK_DOWN);
    ASSERT_TRUE(dxWaitUntil([this] { return m_Panel->GetSuggestion() == wxT("mp"); }));

    sim.Char(WXK_RETURN);
    // Enter stores only the typed "la", in front of the two earlier filters, and inserts no line
    // break into the field.
    ASSERT_TRUE(dxWaitUntil([this] { return m_Panel->GetHistory().size() == 3; }));
    EXPECT_EQ(m_Panel->GetHistory()[0], wxT("la"));
    EXPECT_EQ(Field()->GetValue().Find(wxT('\n')), wxNOT_FOUND);

    // Right accepts: the whole text is the filter now.
    sim.Char(WXK_RIGHT);
    // After Right, the whole "lamp" is typed text and becomes the query.
    ASSERT_TRUE(dxWaitUntil([this] { return m_Panel->GetSuggestion().empty(); }));
    EXPECT_EQ(m_Panel->GetQueryExpression(), wxT("lamp"));
}

TEST_F(FilterPanelTest, LeftArrowDropsTheSuggestion)
{
    Make(true);
    m_Panel->StoreFilter(wxT("lamp"));
    Focus(Field());
    wxUIActionSimulator sim;
    sim.Text("la");
    ASSERT_TRUE(dxWaitUntil([this] { return !m_Panel->GetSuggestion().empty(); }));
    // Left moves the cursor from 2 to 1 and removes the suggestion. That makes two notifications
    // in all: one for the typed text and one for the drop.
    sim.Char(WXK_LEFT);
    ASSERT_TRUE(dxWaitUntil([this] { return m_Panel->GetSuggestion().empty(); }));
    EXPECT_EQ(Field()->GetValue(), wxT("la"));
    EXPECT_EQ(Field()->GetInsertionPoint(), 1);
    EXPECT_EQ(m_Events.changed, 2);
}

TEST_F(FilterPanelTest, EditingInTheMiddleKeepsTheWholeText)
{
    Make(false);
    Field()->ChangeValue(wxT("lmp"));
    Focus(Field());
    // The cursor goes between l and m of "lmp", so the 'a' gives "lamp". The test then checks that
    // nothing after the cursor is lost.
    Field()->SetInsertionPoint(1);
    HoldTimer();
    wxUIActionSimulator sim;
    sim.Char('a');
    StepWhenShown(wxT("lamp"));
    EXPECT_EQ(m_Events.changed, 1);
    EXPECT_EQ(Field()->GetValue(), wxT("lamp"));
    EXPECT_EQ(m_Panel->GetQueryExpression(), wxT("lamp"));
}

TEST_F(FilterPanelTest, AltEnterMarksTheNextResultModified)
{
    Make(false);
    Field()->ChangeValue(wxT("lamp"));
    Focus(Field());
    wxUIActionSimulator sim;
    // Alt+Enter raises a change notification whose source is the text field and sets the
    // mark-modified flag.
    sim.Char(WXK_RETURN, wxMOD_ALT);
    ASSERT_TRUE(dxWaitUntil([this] { return m_Events.changed == 1; }));
    EXPECT_EQ(m_Events.lastObject, Field());
    EXPECT_TRUE(m_Panel->IsMarkModified());
    EXPECT_EQ(Field()->GetValue(), wxT("lamp"));

    EXPECT_EQ(NamesOf(*m_Panel->GetFilteredObjects()), wxT("lamp post|x lamp"));
    // The next filter run marks its results, items 0 and 1, as modified and then clears the flag.
    // Item 2 is left unmarked.
    EXPECT_TRUE(m_Items[0]->IsModified());
    EXPECT_TRUE(m_Items[1]->IsModified());
    EXPECT_FALSE(m_Items[2]->IsModified());
    EXPECT_FALSE(m_Panel->IsMarkModified());  // once only
}

TEST_F(FilterPanelTest, ShiftEnterSendsTheTextBeforeTheInsertionPoint)
{
    Make(false);
    Field()->ChangeValue(wxT("lamp post"));
    Focus(Field());
    Field()->SetInsertionPoint(4);
    wxUIActionSimulator sim;
    // Shift+Enter at position 4 of "lamp post" sends "lamp" in an enter event. The test expects
    // the frame as that event's object, and the field stays unchanged.
    sim.Char(WXK_RETURN, wxMOD_SHIFT);
    ASSERT_TRUE(dxWaitUntil([this] { return m_Events.enter == 1; }));
    EXPECT_EQ(m_Events.enterText, wxT("lamp"));
    EXPECT_EQ(m_Events.lastObject, m_Frame);
    EXPECT_EQ(Field()->GetValue(), wxT("lamp post"));
}

TEST_F(FilterPanelTest, HistoryOfTwentyAndChoosingARow)
{
    Make(false);
    // The panel keeps twenty entries against the combo box's ten, so of 21 stored, "f1" is
    // dropped.
    for (int i = 1; i <= 21; ++i)
        m_Panel->StoreFilter(wxString::Format(wxT("f%d"), i));
    ASSERT_EQ(m_Panel->GetHistory().size(), 20u);
    EXPECT_EQ(m_Panel->GetHistory()[0], wxT("f21"));
    EXPECT_EQ(m_Panel->GetHistory()[19], wxT("f2"));
    m_Panel->StoreFilter(wxT("f10"));  // stored already: moves to the front
    EXPECT_EQ(m_Panel->GetHistory()[0], wxT("f10"));
    EXPECT_EQ(m_Panel->GetHistory().size(), 20u);
    EXPECT_EQ(m_Panel->GetPopup()->GetItemText(0), wxT("f10"));

    // After "f10" moved to the front, row 1 is "f21". StoreFilter raised no notifications, so the
    // pick gives the only one.
    m_Panel->GetPopup()->ChooseRow(1);  // f21
    dxProcessEvents();
    EXPECT_EQ(Field()->GetValue(), wxT("f21"));
    EXPECT_EQ(m_Panel->GetHistory()[0], wxT("f21"));
    EXPECT_EQ(m_Events.changed, 1);
    EXPECT_EQ(m_Panel->GetQueryExpression(), wxT("f21"));
}

TEST_F(FilterPanelTest, DropButtonShowsTheHistory)
{
    Make(false);
    m_Panel->StoreFilter(wxT("lamp"));
    // A button event carrying ID_DROP is built by hand and sent to the drop button, so no mouse is
    // needed. The list it opens belongs to the inner combo box.
    wxCommandEvent click(wxEVT_BUTTON, bxFilterComboCtrl::ID_DROP);
    click.SetEventObject(m_Panel->GetDropButton());
    m_Panel->GetDropButton()->ProcessWindowEvent(click);
    ASSERT_TRUE(dxWaitUntil([this] { return m_Panel->GetComboBox()->IsPopupShown(); }));
    EXPECT_TRUE(m_Panel->GetPopup()->IsShownOnScreen());
    m_Panel->GetPopup()->ChooseRow(0);
    ASSERT_TRUE(dxWaitUntil([this] { return !m_Panel->GetComboBox()->IsPopupShown(); }));
    EXPECT_EQ(Field()->GetValue(), wxT("lamp"));
}

TEST_F(FilterPanelTest, BaseFilterIsAFurtherBlock)
{
    // The third argument turns on the refresh button, which is checked at 546.
    Make(false, wxT("Type==lamp"), true);
    EXPECT_EQ(m_Panel->GetQueryExpression(), wxT("Type==lamp"));
    Field()->ChangeValue(wxT("x"));
    EXPECT_EQ(m_Panel->GetQueryExpression(), wxT("x,Type==lamp"));
    bxObjectWithPropertiesPool list;
    // FilterInto fills the empty list with the objects that match the current query.
    m_Panel->FilterInto(list);
    EXPECT_EQ(NamesOf(list), wxT("x lamp"));

    // Refresh notifies at once.
    ASSERT_NE(m_Panel->GetRefreshButton(), nullptr);
    wxCommandEvent click(wxEVT_BUTTON, bxFilterComboCtrl::ID_REFRESH);
    click.SetEventObject(m_Panel->GetRefreshButton());
    // The notification arrives synchronously: the count is read without any wait, and it carries
    // id 77.
    m_Panel->GetRefreshButton()->ProcessWindowEvent(click);
    EXPECT_EQ(m_Events.changed, 1);
    EXPECT_EQ(m_Events.lastId, 77);
}

}  // namespace
