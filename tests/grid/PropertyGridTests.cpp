/*
 * Tests bxPropertyGrid with one or many objects that have properties. The tests cover merging
 * differing values into the unspecified "<..>" text, typed per-object steps and offsets,
 * confirmation dialogs and undo steps, rebuilds against in-place refreshes, and selection and
 * keyboard focus across a rebuild. They also cover grids and objects dying in either order. Each
 * test uses the GridTest fixture, which makes a shown frame and grid, counts wxEVT_PG_CHANGED
 * events and zeroes the CountedInt copy counter. A typical test adds objects and calls Settle,
 * acts through ChangePropertyValue, the editor or simulated keys, settles again, and reads rows
 * back through Shown.
 */
#include "PropertyGridBaseClasses/MultiProperty.h"
#include "PropertyGridBaseClasses/PropertyGrid.h"
#include "PropertyGridBaseClasses/UIntProperty.h"
#include "PropertyGridBaseClasses/UndoController.h"
#include "tests/grid/GridFixtures.h"
#include "tests/support/GuiTest.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Fixture shared by every test below; `grid` and `changeEvents` are the state the tests read.
class GridTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The copy counter is a function static shared by every test, so it is zeroed here for
        // NoUndoPropertyLeavesAnEmptyStep to count only its own copies.
        CountedInt::Live() = 0;
        m_Frame = new wxFrame(nullptr, wxID_ANY, "grid", wxDefaultPosition, wxSize(500, 700));
        grid = NewGrid();
        // The frame is shown because several tests simulate keystrokes and wait for the grid to be
        // on screen and focused.
        m_Frame->Show();
        // Counts each grid change event; Skip lets the event go on to other handlers, so counting
        // does not swallow it.
        grid->Bind(wxEVT_PG_CHANGED, [this](wxPropertyGridEvent& e) {
            ++changeEvents;
            e.Skip();
        });
    }
    // Destroy lets wx delete the frame later, together with the fixture grid and any extra grid a
    // test made with NewGrid that it did not destroy itself.
    void TearDown() override { m_Frame->Destroy(); }

    // Each grid is a child of the fixture frame, so a second grid made by a test is freed with the
    // frame.
    bxPropertyGrid* NewGrid() { return new bxPropertyGrid(m_Frame, wxID_ANY, wxDefaultPosition, wxSize(480, 600)); }

    // Lets queued notices arrive and runs ticks of the grid's timer until nothing is due
    // (by hand: that the timer runs them is shown in GridCreatedByClassNameRunsItsTimerOnceCreated).
    static void Settle(bxPropertyGrid* g)
    {
        // Five rounds, each handling queued events and then one timer step, because a step can
        // queue new notices and a handled notice can leave work for the next step.
        for (int tick = 0; tick < 5; ++tick)
        {
            dxProcessEvents();
            g->RunTimerStep();
        }
        dxProcessEvents();
        // Inside a void helper this ASSERT only returns from Settle: the calling test goes on, but
        // it is already marked failed.
        ASSERT_FALSE(g->IsDirty());
    }

    // What the user sees in a row: its value text, or the "<..>" of an unspecified value.
    std::string Shown(const wxString& rowName, bxPropertyGrid* g = nullptr)
    {
        // Without a grid argument the fixture grid is read; tests with two grids pass the other
        // one.
        g = g ? g : grid;
        wxPGProperty* row = g->GetPropertyByName(rowName);
        // A missing row yields a marker text instead of a null dereference, so an expectation on
        // it simply fails.
        if (!row)
            return "(no row)";
        // The text is taken from the grid's own unspecified appearance;
        // GridCreatedByClassNameRunsItsTimerOnceCreated checks that it is "<..>".
        if (row->IsValueUnspecified())
            return g->GetUnspecifiedValueAppearance().GetText().ToStdString();
        return row->GetValueAsString().ToStdString();
    }

    bxPropertyGrid* grid = nullptr;
    int changeEvents = 0;

private:
    wxFrame* m_Frame = nullptr;
};

// An unsigned number shown with an offset.
struct Numbered : bxObjectWithProperties
{
    bxCategoryProperty general;
    bxUIntProperty index;
    Numbered(int flags, unsigned offset, unsigned value)
    {
        general.Init(this, "General");
        AddProperty(&general);
        index.Init(this, "Index", wxPG_LABEL, flags, value);
        // The offset changes only what the row shows: with offset 1 a stored 5 shows as 6, and a
        // typed 10 is stored as 9.
        index.SetOffset(offset);
        AddProperty(&index);
    }
};

}  // namespace

TEST_F(GridTest, SameObjectAddedTwiceIsShownOnce)
{
    // Level 4 is passed to the constructor, so the single row should show "4" after the double
    // add.
    Thing thing(4);
    grid->AddObject(&thing);
    grid->AddObject(&thing);
    Settle(grid);
    EXPECT_EQ(grid->GetObjectCount(), 1u);
    // A second add must not register the grid as a second handler on the object.
    EXPECT_EQ(thing.GetHandlers().GetCount(), 1u);
    EXPECT_EQ(Shown("GeneralLevel"), "4");
    EXPECT_EQ(Shown("GeneralName"), "thing");

    // The first removal reports true; the second reports false because the object is no longer
    // shown, and the grid's handler registration is gone.
    EXPECT_TRUE(grid->RemoveObject(&thing));
    EXPECT_FALSE(grid->RemoveObject(&thing));
    EXPECT_EQ(thing.GetHandlers().GetCount(), 0u);
}

TEST_F(GridTest, DifferingValuesReadUnspecifiedAndATypedPairStepsPerObject)
{
    Thing first(1), second(2);
    first.amount.SetValue(3);
    second.amount.SetValue(4);
    grid->AddObject(&first);
    grid->AddObject(&second);
    Settle(grid);
    // Levels 1 and 2 and amounts 3 and 4 differ, so both rows read unspecified, while the equal
    // names stay shown.
    EXPECT_EQ(Shown("GeneralLevel"), "<..>");
    EXPECT_EQ(Shown("GeneralAmount"), "<..>");
    EXPECT_EQ(Shown("GeneralName"), "thing") << "equal values stay shown";

    // "10/5" means a = 10 and b = 5: object 0 gets 10 + 5 * 0 = 10 and object 1 gets 10 + 5 * 1 =
    // 15, so the row stays unspecified.
    ASSERT_TRUE(grid->ChangePropertyValue("GeneralAmount", wxVariant("10/5")));
    EXPECT_EQ(first.amount.GetValue(), 10);
    EXPECT_EQ(second.amount.GetValue(), 15);
    EXPECT_EQ(Shown("GeneralAmount"), "<..>") << "the objects differ after the change";

    // A plain number gives every object the same value, so the merged row shows 7 again.
    ASSERT_TRUE(grid->ChangePropertyValue("GeneralLevel", wxVariant(7L)));
    EXPECT_EQ(first.level.GetValue(), 7);
    EXPECT_EQ(second.level.GetValue(), 7);
    EXPECT_EQ(Shown("GeneralLevel"), "7");
}

TEST_F(GridTest, EveryObjectReadsTheTypedValueNotTheRowAsAnEarlierObjectLeftIt)
{
    struct Case
    {
        const char* what;
        int flags;
        unsigned offset;
        unsigned expect[3];
    };
    // With increment, the first object takes 10 and each next one takes one more: 10, 11, 12. With
    // offset 1, each typed 10 is stored as 10 - 1 = 9. With both, 9, 10, 11. The offset is taken
    // off the typed value once per object, never off a row value an earlier object already
    // changed.
    const Case cases[] = {
        {"auto-increment counts on from the first", bxPROP_INCREMENT, 0, {10, 11, 12}},
        {"an offset is taken off once per object", 0, 1, {9, 9, 9}},
        {"offset and auto-increment", bxPROP_INCREMENT, 1, {9, 10, 11}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Starting values 1, 2 and 3 differ so the row is unspecified before the change; the
        // expected results do not depend on them.
        Numbered n0(c.flags, c.offset, 1), n1(c.flags, c.offset, 2), n2(c.flags, c.offset, 3);
        for (Numbered* n : {&n0, &n1, &n2})
            grid->AddObject(n);
        Settle(grid);
        ASSERT_TRUE(grid->ChangePropertyValue("GeneralIndex", wxVariant(10L)));
        EXPECT_EQ(n0.index.GetValue(), c.expect[0]);
        EXPECT_EQ(n1.index.GetValue(), c.expect[1]);
        EXPECT_EQ(n2.index.GetValue(), c.expect[2]);
        // Clears the grid before this iteration's objects leave scope at the end of the loop body,
        // and so that the next case starts empty.
        grid->ClearObjects();
    }
}

// The row of a number with an offset shows value + offset after every way of changing it.
TEST_F(GridTest, OffsetRowShowsValuePlusOffsetAfterEveryChange)
{
    struct Case
    {
        const char* what;
        std::function<void(bxPropertyGrid*, std::vector<Numbered*>&)> change;
        unsigned value;
        const char* shown;
    };
    // Changes stored values and only marks each object changed, with no notice, so the grid sees
    // the change at a timer step or on RefreshValues.
    const auto inCode = [](std::vector<Numbered*>& objects, unsigned value) {
        for (Numbered* n : objects)
        {
            n->index.SetValue(value);
            n->SetPropertyChanged(true, nullptr);
        }
    };
    // Selects the row with its editor, focuses the editor, presses Up and runs events for 50 ms.
    // Two presses take the stored 5 to 7, shown as 8.
    const auto spinUp = [](bxPropertyGrid* g) {
        ASSERT_TRUE(g->SelectProperty("GeneralIndex", true));
        wxWindow* editor = g->GetEditorControl();
        ASSERT_NE(editor, nullptr);
        editor->SetFocus();
        ASSERT_TRUE(dxWaitUntil([editor] { return wxWindow::FindFocus() == editor; }));
        wxUIActionSimulator().Char(WXK_UP);
        dxRunEventsFor(50);
    };
    // Typed 20 shows 20 and is stored as 19. Typed 60 would be stored as 59, which is past the
    // limit of 50, so it rolls over to the lower limit 0, shown as 1. Code changes to 30 and 40
    // show 31 and 41.
    const Case cases[] = {
        {"typed", [](bxPropertyGrid* g, auto&) { ASSERT_TRUE(g->ChangePropertyValue("GeneralIndex", 20L)); }, 19, "20"},
        {"typed past the upper limit rolls over to the lower one",
         [](bxPropertyGrid* g, auto&) { ASSERT_TRUE(g->ChangePropertyValue("GeneralIndex", 60L)); }, 0, "1"},
        {"spin arrow up, twice",
         [&](bxPropertyGrid* g, auto&) {
             spinUp(g);
             spinUp(g);
         },
         7, "8"},
        {"changed in code, then a tick",
         [&](bxPropertyGrid* g, auto& objects) {
             inCode(objects, 30);
             g->RunTimerStep();
         },
         30, "31"},
        {"changed in code, then RefreshValues",
         [&](bxPropertyGrid* g, auto& objects) {
             inCode(objects, 40);
             g->RefreshValues();
         },
         40, "41"},
    };
    // Each case runs with one object and with two equal ones, so both the single-object and the
    // merged row must show value + offset.
    for (const int count : {1, 2})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.what) + (count == 1 ? ", one object" : ", two objects"));
            // Both start at 5 with offset 1, so the row shows 6 before any change.
            Numbered a(0, 1, 5), b(0, 1, 5);
            std::vector<Numbered*> objects{&a, &b};
            // Resizing to one drops b from the list, so b is never added in the one-object run.
            objects.resize(static_cast<size_t>(count));
            for (Numbered* n : objects)
            {
                // The limits 0 to 50 are set before adding, so the grid sees them from the first
                // build.
                n->index.SetLimits(0, 50);
                grid->AddObject(n);
            }
            Settle(grid);
            ASSERT_EQ(Shown("GeneralIndex"), "6");
            c.change(grid, objects);
            // Settling again lets any refresh that the change triggered run before the values are
            // read.
            Settle(grid);
            for (Numbered* n : objects)
                EXPECT_EQ(n->index.GetValue(), c.value);
            EXPECT_EQ(Shown("GeneralIndex"), c.shown);
            grid->ClearObjects();
        }
}

TEST_F(GridTest, MultiValueRowsMergePartByPartAndTakeATypedPairPerObject)
{
    struct Placed : bxObjectWithProperties
    {
        bxCategoryProperty general;
        bxMultiIntProperty position;
        Placed(int x, int y)
        {
            general.Init(this, "General");
            AddProperty(&general);
            wxArrayString parts;
            parts.Add("X");
            parts.Add("Y");
            // Init with part names gives the row sub-rows named GeneralPosition.X and
            // GeneralPosition.Y.
            position.Init(this, "Position", parts);
            AddProperty(&position);
            position.SetValue(x, 0);
            position.SetValue(y, 1);
        }
    };
    Placed a(1, 2), b(1, 5);
    grid->AddObject(&a);
    grid->AddObject(&b);
    Settle(grid);
    // X is 1 in both objects and is shown; Y is 2 against 5, so it and the parent row read
    // unspecified.
    EXPECT_EQ(Shown("GeneralPosition.X"), "1");
    EXPECT_EQ(Shown("GeneralPosition.Y"), "<..>");
    EXPECT_EQ(Shown("GeneralPosition"), "<..>");

    // The first part "10/5" steps per object, giving 10 and 15; the plain second part 7 goes to
    // both.
    ASSERT_TRUE(grid->ChangePropertyValue("GeneralPosition", wxVariant("10/5, 7")));
    EXPECT_EQ(a.position.GetValue(0), 10);
    EXPECT_EQ(b.position.GetValue(0), 15);
    EXPECT_EQ(a.position.GetValue(1), 7);
    EXPECT_EQ(b.position.GetValue(1), 7);
    EXPECT_EQ(Shown("GeneralPosition.X"), "<..>") << "the objects differ after the change";
    EXPECT_EQ(Shown("GeneralPosition.Y"), "7");

    // Changed in code and announced as a value change: the parts show the new values.
    for (Placed* p : {&a, &b})
    {
        p->position.SetValue(4, 0);
        p->position.SetValue(9, 1);
        // A notice with the non-empty text "value" announces a value change, so the sub-rows must
        // be refreshed from the objects.
        p->Notify(bxEVT_PROPERTY_CHANGED, nullptr, -1, "value");
    }
    Settle(grid);
    // Both parts are checked in one expectation, and on failure both shown texts are streamed.
    EXPECT_TRUE(Shown("GeneralPosition.Y") == "9" && Shown("GeneralPosition.X") == "4")
        << Shown("GeneralPosition.X") << " / " << Shown("GeneralPosition.Y");
}

TEST_F(GridTest, MissingCategoryIsHiddenAndMissingPropertyHasNoRow)
{
    Thing thing;
    Partial partial;
    grid->AddObject(&thing);
    grid->AddObject(&partial);
    Settle(grid);
    // The Extra category row exists because thing has it, but it is hidden because partial lacks
    // it.
    wxPGProperty* extra = grid->GetPropertyByName("Extra");
    ASSERT_NE(extra, nullptr);
    EXPECT_FALSE(extra->IsVisible());
    wxPGProperty* flag = grid->GetPropertyByName("ExtraFlag");
    // Either no Flag row or an invisible one is accepted.
    EXPECT_TRUE(flag == nullptr || !flag->IsVisible());
    // Unlike a missing category, a property absent from any object gets no row at all.
    EXPECT_EQ(grid->GetPropertyByName("GeneralLevel"), nullptr);
    // The names "thing" and "partial" differ, so the row reads unspecified.
    EXPECT_EQ(Shown("GeneralName"), "<..>");
    EXPECT_TRUE(grid->GetPropertyByName("General")->IsVisible());
}

TEST_F(GridTest, PropertyFlagsShapeTheRows)
{
    Thing thing;
    // Flags set before adding shape the rows: disabled and password on Name, hidden on Amount;
    // Level has no flags and stays enabled.
    thing.name.SetFlags(bxPROP_DISABLED | bxPROP_PASSWORD);
    thing.amount.SetFlags(bxPROP_HIDDEN);
    grid->AddObject(&thing);
    Settle(grid);
    EXPECT_FALSE(grid->GetPropertyByName("GeneralName")->IsEnabled());
    EXPECT_TRUE(grid->GetPropertyByName("GeneralName")->GetAttribute(wxPG_STRING_PASSWORD).GetBool());
    EXPECT_FALSE(grid->GetPropertyByName("GeneralAmount")->IsVisible());
    EXPECT_TRUE(grid->GetPropertyByName("GeneralLevel")->IsEnabled());
}

TEST_F(GridTest, ConfirmationIsAskedOnceAndCancelStopsAtThatObject)
{
    struct Case
    {
        const char* what;
        int firstFlags;
        int answer;
        int expectFirst, expectOthers;
        size_t expectUndoSteps;
        std::string expectQuestion;  // asked about the first object that demands it
    };
    // First case: all three objects ask for confirmation, one dialog about a (1 to 50) is shown,
    // OK changes all three, and one undo step is kept. Second case: a has no confirm flag and
    // changes to 50. The dialog asks about b (2 to 50), and Cancel leaves b and d at 2 with no
    // undo step.
    const Case cases[] = {
        {"OK once changes all three", bxPROP_CONFIRM, wxID_OK, 50, 50, 1,
         "Are you sure you want to change the Level from '1' to '50'?"},
        {"Cancel on the second keeps the first", 0, wxID_CANCEL, 50, 2, 0,
         "Are you sure you want to change the Level from '2' to '50'?"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Clears the scripted dialog record so `seen` holds only this case's dialogs.
        dxDialogs().Reset();
        bxUndoController undo;
        grid->SetUndoController(&undo);
        Thing a(1, c.firstFlags), b(2, bxPROP_CONFIRM), d(2, bxPROP_CONFIRM);
        for (Thing* t : {&a, &b, &d})
        {
            t->SetUndoController(&undo);
            grid->AddObject(t);
        }
        Settle(grid);
        wxPGProperty* before = grid->GetPropertyByName("GeneralLevel");
        // Queues the answer for the single dialog the change is expected to show.
        dxDialogs().answers.push_back(c.answer);

        // The result is not checked; the effect is read from the dialog record and the objects.
        grid->ChangePropertyValue("GeneralLevel", wxVariant(50L));

        ASSERT_EQ(dxDialogs().seen.size(), 1u);
        const dxSeenDialog& seen = dxDialogs().seen[0];
        EXPECT_EQ(seen.title.ToStdString(), "Warning");
        EXPECT_EQ(seen.message.ToStdString(), c.expectQuestion);
        EXPECT_EQ(a.level.GetValue(), c.expectFirst);
        EXPECT_EQ(b.level.GetValue(), c.expectOthers);
        EXPECT_EQ(d.level.GetValue(), c.expectOthers);
        EXPECT_EQ(undo.GetUndoList()->GetCount(), c.expectUndoSteps);
        if (c.answer == wxID_CANCEL)
        {
            // After a cancel the rows are rebuilt and show "<..>", since a is now 50 while b and d
            // are 2.
            EXPECT_NE(grid->GetPropertyByName("GeneralLevel"), before) << "rows rebuilt";
            EXPECT_EQ(Shown("GeneralLevel"), "<..>");
        }
        // Objects and controller are removed from the grid, and queued notices handled, before
        // this iteration's controller and objects leave scope.
        grid->ClearObjects();
        grid->SetUndoController(nullptr);
        dxProcessEvents();
    }
}

TEST_F(GridTest, ChangeThroughOneGridRebuildsAnotherGridButNotItself)
{
    bxPropertyGrid* other = NewGrid();
    Thing thing(1);
    grid->AddObject(&thing);
    other->AddObject(&thing);
    Settle(grid);
    Settle(other);

    // A rebuilt grid has new rows, without the mark set here.
    int mark = 0;
    // True only if the current row is the one the mark was stored on; a rebuild makes new rows
    // without it.
    auto marked = [&mark](bxPropertyGrid* g) {
        wxPGProperty* row = g->GetPropertyByName("GeneralLevel");
        return row && row->GetClientData() == &mark;
    };
    grid->GetPropertyByName("GeneralLevel")->SetClientData(&mark);
    other->GetPropertyByName("GeneralLevel")->SetClientData(&mark);

    ASSERT_TRUE(grid->ChangePropertyValue("GeneralLevel", wxVariant(6L)));
    EXPECT_EQ(thing.level.GetValue(), 6);
    Settle(other);
    // The other grid must have been rebuilt; the message is printed if it was not.
    EXPECT_FALSE(marked(other)) << "the other grid was not rebuilt";
    // Even after three ticks the grid that made the change keeps its marked row, so it updated in
    // place.
    for (int tick = 0; tick < 3; ++tick)
        grid->RunTimerStep();
    EXPECT_TRUE(marked(grid)) << "the grid that made the change rebuilt itself";
    EXPECT_EQ(Shown("GeneralLevel", other), "6");
    EXPECT_EQ(Shown("GeneralLevel"), "6");
}

TEST_F(GridTest, ChangesMadeInCodeRefreshValuesWithoutRebuildOrChangeEvents)
{
    Thing a(1), b(1);
    grid->AddObject(&a);
    grid->AddObject(&b);
    Settle(grid);
    wxPGProperty* row = grid->GetPropertyByName("GeneralLevel");
    int mark = 0;
    row->SetClientData(&mark);
    // Idle ticks with nothing changed must leave the rows as they are.
    for (int tick = 0; tick < 3; ++tick)
        grid->RunTimerStep();
    EXPECT_EQ(grid->GetPropertyByName("GeneralLevel")->GetClientData(), &mark) << "idle ticks rebuilt the rows";
    // Clears the changed marks from setup, so the checks below see only marks this test sets.
    a.ResetChanged();
    b.ResetChanged();

    // A value notice (non-empty text) asks for a refresh, not a rebuild.
    a.level.SetValue(3);
    b.level.SetValue(3);
    a.Notify(bxEVT_PROPERTY_CHANGED, nullptr, -1, "value");
    b.Notify(bxEVT_PROPERTY_CHANGED, nullptr, -1, "value");
    dxProcessEvents();
    // A value notice does not mark the grid dirty for a rebuild; the refresh happens at the next
    // timer step.
    EXPECT_FALSE(grid->IsDirty());
    grid->RunTimerStep();
    ASSERT_EQ(Shown("GeneralLevel"), "3");
    EXPECT_EQ(grid->GetPropertyByName("GeneralLevel")->GetClientData(), &mark) << "values refreshed in place";
    // The refresh clears the object's and the property's changed marks.
    EXPECT_FALSE(a.IsPropertyChanged());
    EXPECT_FALSE(a.level.IsChanged());

    // Only b changes to 4 while a stays 3, so the refreshed row reads unspecified.
    b.level.SetValue(4);
    b.Notify(bxEVT_PROPERTY_CHANGED, nullptr, -1, "value");
    dxProcessEvents();
    grid->RunTimerStep();
    ASSERT_EQ(Shown("GeneralLevel"), "<..>");

    // Direct rebuilds, refreshes and a row value set in code raise no change events, and the row
    // value does not reach the object.
    grid->BuildGrid();
    grid->RefreshValues();
    grid->SetPropertyValue("GeneralName", "set in code");
    EXPECT_EQ(changeEvents, 0);
    EXPECT_EQ(a.name.GetValue(), "thing") << "a programmatic row value is not a user edit";
}

// Code that only marks the object changed, with no notice, is seen at a later tick.
TEST_F(GridTest, AChangedMarkAloneRefreshesTheValues)
{
    Thing a(1);
    grid->AddObject(&a);
    Settle(grid);
    a.ResetChanged();
    a.level.SetValue(7);
    a.SetPropertyChanged(true, nullptr);
    // Waits on the grid's real timer, which sees the changed mark alone, refreshes the row and
    // clears the mark.
    EXPECT_TRUE(dxWaitUntil([&] { return Shown("GeneralLevel") == "7"; }));
    EXPECT_FALSE(a.IsPropertyChanged());
}

TEST_F(GridTest, UserEditThroughTheEditorRaisesExactlyOneChange)
{
    ChangeRecorder recorder;
    Thing a(1), b(1);
    for (Thing* t : {&a, &b})
    {
        // The recorder is added as a handler on both objects, so it hears their change notices.
        t->AddHandler(&recorder);
        grid->AddObject(t);
    }
    Settle(grid);
    wxPGProperty* row = grid->GetPropertyByName("GeneralName");
    ASSERT_TRUE(grid->SelectProperty(row, true));
    auto* editor = wxDynamicCast(grid->GetEditorControl(), wxTextCtrl);
    ASSERT_NE(editor, nullptr);
    // Sets the editor text directly, as typing would leave it; CommitChangesFromEditor then
    // applies it.
    editor->SetValue("typed");  // as the user's keystrokes leave it
    ASSERT_TRUE(grid->CommitChangesFromEditor());
    dxProcessEvents();

    EXPECT_EQ(changeEvents, 1);
    EXPECT_EQ(a.name.GetValue(), "typed");
    EXPECT_EQ(b.name.GetValue(), "typed");
    // Each object sends its own notice; a user edit carries the grid as client data and empty
    // text, unlike the "value" notices of code changes.
    ASSERT_EQ(recorder.seen.size(), 2u) << "one notice per changed object";
    for (const ChangeRecorder::Seen& s : recorder.seen)
    {
        EXPECT_EQ(s.clientData, grid);
        EXPECT_TRUE(s.text.empty());
    }
    // The Name row is looked up again because the edit may have rebuilt the rows; it must still be
    // selected.
    EXPECT_EQ(grid->GetSelection(), grid->GetPropertyByName("GeneralName"));
    for (Thing* t : {&a, &b})
        t->RemoveHandler(&recorder);
}

TEST_F(GridTest, TypedKeystrokesChangeEveryObjectWithOneChangeEvent)
{
    Thing a(1), b(2);
    grid->AddObject(&a);
    grid->AddObject(&b);
    Settle(grid);
    // Simulated keys go to the focused window, so the frame is raised and the test waits for the
    // grid on screen and the editor focused.
    grid->GetParent()->Raise();
    ASSERT_TRUE(dxWaitUntil([this] { return grid->IsShownOnScreen(); }));
    ASSERT_TRUE(grid->SelectProperty("GeneralName", true));
    wxWindow* editor = grid->GetEditorControl();
    ASSERT_NE(editor, nullptr);
    editor->SetFocus();
    ASSERT_TRUE(dxWaitUntil([editor] { return wxWindow::FindFocus() == editor; }))
        << "the editor did not get the keyboard focus";

    wxUIActionSimulator sim;
    // Ctrl+A selects the existing "thing" so the typed text replaces it.
    sim.Char('a', wxMOD_CONTROL);
    sim.Text("keyed");
    sim.Char(WXK_RETURN);
    // Simulated keystrokes arrive asynchronously, so the test waits for the first object to
    // change.
    ASSERT_TRUE(dxWaitUntil([&] { return a.name.GetValue() == "keyed"; }));
    Settle(grid);
    EXPECT_EQ(b.name.GetValue(), "keyed");
    EXPECT_EQ(changeEvents, 1);
}

TEST_F(GridTest, DestroyedObjectLeavesAtTheNextTickWithoutBeingTouched)
{
    Thing keep(1);
    auto gone = std::make_unique<Thing>(2);
    grid->AddObject(&keep);
    grid->AddObject(gone.get());
    Settle(grid);
    EXPECT_EQ(Shown("GeneralLevel"), "<..>");

    // The object dies with its destruction notice still queued; the refresh and rebuild below must
    // skip it.
    gone.reset();
    // Before its notice is handled the grid must not walk into the dead object.
    grid->RefreshValues();
    grid->BuildGrid();
    // The count is already one before the queued notice is handled.
    EXPECT_EQ(grid->GetObjectCount(), 1u);
    Settle(grid);
    EXPECT_EQ(grid->GetObjectCount(), 1u);
    EXPECT_EQ(Shown("GeneralLevel"), "1");

    // A user edit while a destruction notice is still queued.
    auto late = std::make_unique<Thing>(3);
    grid->AddObject(late.get());
    Settle(grid);
    // An edit made while the destruction notice is still queued must reach only the live object.
    late.reset();
    ASSERT_TRUE(grid->ChangePropertyValue("GeneralLevel", wxVariant(9L)));
    EXPECT_EQ(keep.level.GetValue(), 9);
}

TEST_F(GridTest, UndoAndRedoOfAThreeObjectChangeThroughASharedController)
{
    ChangeRecorder recorder;
    bxUndoController undo;
    grid->SetUndoController(&undo);
    Thing a(1), b(2), c(3);
    for (Thing* t : {&a, &b, &c})
    {
        t->SetUndoController(&undo);
        grid->AddObject(t);
    }
    Settle(grid);
    ASSERT_TRUE(grid->ChangePropertyValue("GeneralLevel", wxVariant(8L)));
    ASSERT_EQ(undo.GetUndoList()->GetCount(), 1u);
    // One step holds three entries, one per changed object.
    EXPECT_EQ(undo.GetUndoList()->GetFirst()->GetData()->GetCount(), 3u);
    Settle(grid);
    // The recorder is added after the change, so it hears only the undo's notices.
    for (Thing* t : {&a, &b, &c})
        t->AddHandler(&recorder);
    int mark = 0;
    grid->GetPropertyByName("GeneralLevel")->SetClientData(&mark);

    undo.Undo();
    EXPECT_EQ(a.level.GetValue(), 1);
    EXPECT_EQ(b.level.GetValue(), 2);
    EXPECT_EQ(c.level.GetValue(), 3);
    dxProcessEvents();
    // Undo notifies the objects in order, a first and c last.
    ASSERT_EQ(recorder.seen.size(), 3u);
    EXPECT_EQ(recorder.seen[0].object, &a);
    EXPECT_EQ(recorder.seen[2].object, &c);
    dxProcessEvents();
    grid->RunTimerStep();
    // Unlike an edit through this grid, an undo rebuilds the rows, so the mark is gone.
    EXPECT_NE(grid->GetPropertyByName("GeneralLevel")->GetClientData(), &mark)
        << "an undo rebuilds every grid showing the objects";
    Settle(grid);
    // Undo restores 1, 2 and 3, which differ, so the row reads unspecified; Redo brings back 8 for
    // all.
    EXPECT_EQ(Shown("GeneralLevel"), "<..>");

    undo.Redo();
    Settle(grid);
    EXPECT_EQ(Shown("GeneralLevel"), "8");
    EXPECT_EQ(c.level.GetValue(), 8);
    for (Thing* t : {&a, &b, &c})
        t->RemoveHandler(&recorder);
}

// An undo rebuilds the rows while a keyboard user is editing in the grid: the same row
// stays selected, the keyboard stays where it was, and the arrows still move on.
TEST_F(GridTest, ARebuildKeepsTheSelectedRowAndTheKeyboard)
{
    bxUndoController undo;
    grid->SetUndoController(&undo);
    Thing a(1), b(2);
    for (Thing* t : {&a, &b})
    {
        t->SetUndoController(&undo);
        grid->AddObject(t);
    }
    Settle(grid);
    grid->GetParent()->Raise();
    ASSERT_TRUE(dxWaitUntil([this] { return grid->IsShownOnScreen(); }));

    int selections = 0;
    grid->Bind(wxEVT_PG_SELECTED, [&selections](wxPropertyGridEvent& e) {
        ++selections;
        e.Skip();
    });
    for (const bool inEditor : {true, false})
    {
        SCOPED_TRACE(inEditor ? "keyboard in the editor" : "keyboard in the grid");
        // Each pass changes the name to a different text, so there is a step to undo.
        ASSERT_TRUE(grid->ChangePropertyValue("GeneralName", wxString(inEditor ? "edited" : "again")));
        Settle(grid);
        // The second argument decides whether the editor opens, which gives the two places the
        // keyboard can be.
        ASSERT_TRUE(grid->SelectProperty("GeneralName", inEditor));
        wxWindow* keyboard = inEditor ? grid->GetEditorControl() : static_cast<wxWindow*>(grid);
        ASSERT_NE(keyboard, nullptr);
        keyboard->SetFocus();
        ASSERT_TRUE(dxWaitUntil([keyboard] { return wxWindow::FindFocus() == keyboard; }));
        // Only selection events from the coming rebuild count from here on.
        const int selectionsBefore = selections;

        // The undo marks the rows for a rebuild, which runs at the grid's next timer step
        // (or its own timer, on a slow run); the selection event below comes only from
        // the rebuild.
        undo.Undo();
        Settle(grid);

        ASSERT_NE(grid->GetSelection(), nullptr);
        EXPECT_EQ(grid->GetSelection()->GetName(), "GeneralName");
        EXPECT_GT(selections, selectionsBefore)
            << "the rows were not rebuilt, or owners did not hear of the new editor";
        // Looked up again because the rebuild makes a new editor control.
        wxWindow* expected = inEditor ? grid->GetEditorControl() : static_cast<wxWindow*>(grid);
        ASSERT_NE(expected, nullptr);
        EXPECT_TRUE(dxWaitUntil([expected] { return wxWindow::FindFocus() == expected; }))
            << "the keyboard went elsewhere: "
            << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetName() : "nowhere");
    }

    // The keyboard acts on the rebuilt rows: Down selects the next one.
    wxUIActionSimulator sim;
    // In the General category Level follows Name, so Down must select it on the rebuilt rows.
    sim.Char(WXK_DOWN);
    EXPECT_TRUE(
        dxWaitUntil([this] { return grid->GetSelection() && grid->GetSelection()->GetName() == "GeneralLevel"; }));
    // The steps hold the objects' values: released while the objects still live.
    undo.ClearAll();
    for (Thing* t : {&a, &b})
        t->SetUndoController(nullptr);
    grid->SetUndoController(nullptr);
}

TEST_F(GridTest, NoUndoPropertyLeavesAnEmptyStep)
{
    bxUndoController undo;
    grid->SetUndoController(&undo);
    // Only Level has the no-undo flag.
    Thing a(1, bxPROP_NO_UNDO), b(1, bxPROP_NO_UNDO);
    for (Thing* t : {&a, &b})
    {
        t->SetUndoController(&undo);
        grid->AddObject(t);
    }
    Settle(grid);
    ASSERT_TRUE(grid->ChangePropertyValue("GeneralLevel", wxVariant(5L)));
    ASSERT_EQ(undo.GetUndoList()->GetCount(), 1u);
    // The edit still records a step, but it holds no entries and made no CountedInt copies.
    EXPECT_EQ(undo.GetUndoList()->GetFirst()->GetData()->GetCount(), 0u);
    EXPECT_EQ(CountedInt::Live(), 0);
    undo.Undo();
    // Undoing the empty step leaves Level at 5.
    EXPECT_EQ(a.level.GetValue(), 5);
}

TEST_F(GridTest, WithoutAGridControllerTheFirstObjectsControllerTakesTheStep)
{
    bxUndoController undo;
    Thing a(1), b(2);
    for (Thing* t : {&a, &b})
    {
        // Only the objects have a controller; the grid has none, so the first object's controller
        // takes the steps.
        t->SetUndoController(&undo);
        grid->AddObject(t);
    }
    Settle(grid);
    ASSERT_TRUE(grid->ChangePropertyValue("GeneralLevel", wxVariant(5L)));
    ASSERT_TRUE(grid->ChangePropertyValue("GeneralName", wxVariant("x")));
    ASSERT_EQ(undo.GetUndoList()->GetCount(), 2u) << "each edit is its own step";
    // Undo reverts only the later Name edit; Level stays 5.
    undo.Undo();
    EXPECT_EQ(a.name.GetValue(), "thing");
    EXPECT_EQ(a.level.GetValue(), 5);
}

TEST_F(GridTest, ExpandCollapseAndMergeReachTheProperties)
{
    Thing a, b;
    Partial partial;
    grid->AddObject(&a);
    Settle(grid);
    // b is added after the first settle, so it is merged into rows already built.
    grid->AddObject(&b);
    Settle(grid);

    wxPGProperty* extra = grid->GetPropertyByName("Extra");
    ASSERT_NE(extra, nullptr);
    // Collapsing in code raises no event, so a collapse event is sent by hand as a user's would
    // be.
    grid->Collapse(extra);  // the toolkit sends no event for this; send the user's one
    wxPropertyGridEvent collapsed(wxEVT_PG_ITEM_COLLAPSED, grid->GetId());
    collapsed.SetPropertyGrid(grid);
    collapsed.SetProperty(extra);
    grid->HandleWindowEvent(collapsed);
    EXPECT_FALSE(a.extra.IsCategoryExpanded());
    EXPECT_FALSE(b.extra.IsCategoryExpanded());
    // A rebuild reads expansion back from the properties, so Extra stays collapsed.
    grid->BuildGrid();
    EXPECT_FALSE(grid->GetPropertyByName("Extra")->IsExpanded()) << "a rebuild keeps the category collapsed";

    // Merging partial removes rows it lacks (Level and the Extra category) and makes Name differ.
    grid->MergeObject(&partial);
    EXPECT_EQ(grid->GetPropertyByName("GeneralLevel"), nullptr);
    EXPECT_EQ(grid->GetPropertyByName("Extra"), nullptr);
    EXPECT_EQ(Shown("GeneralName"), "<..>");
}

TEST_F(GridTest, ExpandAndRightClickReachTheRowsPropertyInEveryObject)
{
    // A flag that records the right clicks the grid passes on.
    struct ClickedFlag : bxBoolProperty
    {
        std::vector<std::pair<bxPropertyGrid*, wxString>> clicks;
        void OnRightClick(bxPropertyGrid* g, wxString rowName) override { clicks.emplace_back(g, rowName); }
    };
    struct Clicker : bxObjectWithProperties
    {
        bxCategoryProperty extra;
        ClickedFlag flag;
        Clicker()
        {
            extra.Init(this, "Extra");
            AddProperty(&extra);
            flag.Init(this, "Flag");
            AddProperty(&flag);
        }
    };
    Clicker a, b;
    grid->AddObject(&a);
    grid->AddObject(&b);
    Settle(grid);
    const auto send = [this](wxEventType type, const wxString& rowName) {
        wxPGProperty* row = grid->GetPropertyByName(rowName);
        ASSERT_NE(row, nullptr) << rowName;
        wxPropertyGridEvent event(type, grid->GetId());
        event.SetPropertyGrid(grid);
        event.SetProperty(row);
        grid->HandleWindowEvent(event);
    };

    // Both categories start collapsed, so the synthetic expand event must set them expanded.
    a.extra.SetExpanded(false, wxString());
    b.extra.SetExpanded(false, wxString());
    send(wxEVT_PG_ITEM_EXPANDED, "Extra");
    EXPECT_TRUE(a.extra.IsCategoryExpanded());
    EXPECT_TRUE(b.extra.IsCategoryExpanded());

    const wxString flagRow = "ExtraFlag";
    // The right click reaches the flag property in both objects with the grid and the row name.
    send(wxEVT_PG_RIGHT_CLICK, flagRow);
    for (Clicker* c : {&a, &b})
    {
        ASSERT_EQ(c->flag.clicks.size(), 1u);
        EXPECT_EQ(c->flag.clicks[0].first, grid);
        EXPECT_EQ(c->flag.clicks[0].second, flagRow);
    }
    EXPECT_TRUE(a.extra.IsCategoryExpanded()) << "a right click changes no expansion";

    // An event without a row reaches nobody.
    wxPropertyGridEvent rowless(wxEVT_PG_RIGHT_CLICK, grid->GetId());
    rowless.SetPropertyGrid(grid);
    grid->HandleWindowEvent(rowless);
    EXPECT_EQ(a.flag.clicks.size(), 1u);
}

TEST_F(GridTest, GridsAndObjectsMayDieInEitherOrder)
{
    auto thing = std::make_unique<Thing>();
    bxPropertyGrid* other = NewGrid();
    other->AddObject(thing.get());
    Settle(other);
    // The grid dies first; once its deletion runs, it must no longer be a handler of the object.
    other->Destroy();
    dxProcessEvents();
    EXPECT_EQ(thing->GetHandlers().GetCount(), 0u) << "a dead grid must not stay registered";
    // A notice after the grid has gone must not reach it.
    thing->Notify(bxEVT_PROPERTY_CHANGED, nullptr, -1, wxString());
    dxProcessEvents();

    // Adding and then clearing leaves the object with no handler.
    grid->AddObject(thing.get());
    grid->ClearObjects();
    EXPECT_EQ(thing->GetHandlers().GetCount(), 0u);
}

TEST_F(GridTest, GridCreatedByClassNameRunsItsTimerOnceCreated)
{
    // Made by class name with its default constructor and then Create, so the grid's timer must
    // start on Create.
    auto* made = wxDynamicCast(wxCreateDynamicObject("bxPropertyGrid"), bxPropertyGrid);
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(made->Create(grid->GetParent(), wxID_ANY, wxDefaultPosition, wxSize(300, 300)));
    EXPECT_EQ(made->GetUnspecifiedValueAppearance().GetText(), "<..>");
    Thing thing(12);
    made->AddObject(&thing);
    // Waits on the real timer, without Settle, for the first build.
    ASSERT_TRUE(dxWaitUntil([&] { return made->GetPropertyByName("GeneralLevel") != nullptr; }));
    EXPECT_EQ(Shown("GeneralLevel", made), "12");
    made->Destroy();
    dxProcessEvents();
}

TEST_F(GridTest, NotifyFlagCallsTheOwnersHookWhichMayDestroyAnotherShownObject)
{
    struct Hooked : Thing
    {
        std::vector<wxString> names;
        std::unique_ptr<Thing>* victim = nullptr;
        // All three objects have the notify flag on Level, but only this one overrides the hook.
        Hooked() : Thing(1, bxPROP_NOTIFY) {}
        void OnPropertyChangedByName(const wxString& changed) override
        {
            names.push_back(changed);
            if (victim)
                victim->reset();
        }
    };
    Hooked hooked;
    auto victim = std::make_unique<Thing>(2, bxPROP_NOTIFY);
    Thing third(3, bxPROP_NOTIFY);
    hooked.victim = &victim;
    grid->AddObject(&hooked);
    grid->AddObject(victim.get());
    grid->AddObject(&third);
    Settle(grid);

    // The hook runs on the hooked object, which destroys victim mid-change. The row name is passed
    // to it, third still changes to 6, and the grid keeps two objects.
    ASSERT_TRUE(grid->ChangePropertyValue("GeneralLevel", wxVariant(6L)));
    ASSERT_EQ(hooked.names.size(), 1u);
    EXPECT_EQ(hooked.names[0], "GeneralLevel");
    EXPECT_EQ(victim, nullptr);
    EXPECT_EQ(third.level.GetValue(), 6);
    EXPECT_EQ(grid->GetObjectCount(), 2u);
}
