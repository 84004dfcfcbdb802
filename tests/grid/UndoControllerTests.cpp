/*
 * Exercises bxUndoController. NewUndoStep opens a step, RecordUndo adds a record of a property's
 * replaced value to it, Undo applies the newest step and moves it to the redo list, and Redo moves
 * it back. CountedInt::Live() counts the cloned values that are still alive. The fixture zeroes it
 * before each test and expects zero afterwards, so every copy handed to the controller must be
 * released by it. The cases cover replay order and change notices, the kMaxSteps cap, copies
 * refused at once, discarding steps, and records dropped on removal or destruction.
 */
#include "PropertyGridBaseClasses/UndoController.h"
#include "tests/grid/GridFixtures.h"
#include "tests/support/GuiTest.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts the records one step still holds. The removal tests use it to see which records survived.
size_t StepSize(bxUndoList* list, size_t index)
{
    return list->Item(index)->GetData()->GetCount();
}

// One user action over `things`: a new step, the old values recorded, then the change.
void Act(bxUndoController& undo, std::initializer_list<Thing*> things, int value)
{
    // The step must be open first, because RecordUndo with no open step releases the copy and
    // records nothing.
    undo.NewUndoStep();
    for (Thing* thing : things)
    {
        // The clone is taken before SetValue, so the record holds the value being replaced. The
        // controller takes the copy, which is what the TearDown leak check measures.
        undo.RecordUndo(&thing->level, thing->level.CloneValue());
        thing->level.SetValue(value);
    }
}

class UndoTest : public testing::Test
{
protected:
    // Live() is shared across tests. Resetting it here makes the TearDown check count only this
    // test's copies.
    void SetUp() override { CountedInt::Live() = 0; }
    void TearDown() override { EXPECT_EQ(CountedInt::Live(), 0) << "undo copies leaked"; }
};

}  // namespace

TEST_F(UndoTest, UndoAndRedoReplayAThreeObjectStepInOrderWithOneNoticePerRecord)
{
    ChangeRecorder recorder;
    bxUndoController undo;
    Thing a(1), b(2), c(3);
    for (Thing* t : {&a, &b, &c})
    {
        // Each Thing is bound to the controller, and the recorder sees its change notices.
        t->SetUndoController(&undo);
        t->AddHandler(&recorder);
    }
    Act(undo, {&a, &b, &c}, 9);
    ASSERT_EQ(undo.GetUndoList()->GetCount(), 1u);
    EXPECT_EQ(StepSize(undo.GetUndoList(), 0), 3u);

    undo.Undo();
    EXPECT_EQ(a.level.GetValue(), 1);
    EXPECT_EQ(b.level.GetValue(), 2);
    EXPECT_EQ(c.level.GetValue(), 3);
    EXPECT_FALSE(undo.CanUndo());
    ASSERT_EQ(undo.GetRedoList()->GetCount(), 1u);
    EXPECT_EQ(StepSize(undo.GetRedoList(), 0), 3u);
    // After an undo the property is marked as changed, but with no changer recorded.
    EXPECT_TRUE(a.IsPropertyChanged());
    EXPECT_EQ(a.GetChangedBy(), nullptr);

    // The notices are queued as events and only reach the recorder once the queue is processed.
    dxProcessEvents();
    ASSERT_EQ(recorder.seen.size(), 3u);
    const wxObject* order[] = {&a, &b, &c};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(recorder.seen[i].object, order[i]);
        EXPECT_EQ(recorder.seen[i].clientData, nullptr);
        EXPECT_EQ(recorder.seen[i].value, -1);  // the property's id
        EXPECT_TRUE(recorder.seen[i].text.empty());
    }

    // Cleared so the redo's notices are counted on their own.
    recorder.seen.clear();
    undo.Redo();
    EXPECT_EQ(a.level.GetValue(), 9);
    EXPECT_EQ(b.level.GetValue(), 9);
    EXPECT_EQ(c.level.GetValue(), 9);
    EXPECT_FALSE(undo.CanRedo());
    ASSERT_TRUE(undo.CanUndo());
    dxProcessEvents();
    ASSERT_EQ(recorder.seen.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(recorder.seen[i].object, order[i]);

    // And back once more: the redo recorded the values it replaced.
    undo.Undo();
    EXPECT_EQ(b.level.GetValue(), 2);
    for (Thing* t : {&a, &b, &c})
        t->RemoveHandler(&recorder);
}

TEST_F(UndoTest, ThirtyOneActionsKeepThirtyStepsAndReleaseTheOldestCopies)
{
    bxUndoController undo;
    Thing thing(0);
    thing.SetUndoController(&undo);
    // Action n records the value n-1 and then sets n. Action 31 pushes the step holding 0 out,
    // leaving the 30 copies 1 through 30.
    for (int action = 1; action <= 31; ++action)
        Act(undo, {&thing}, action);
    EXPECT_EQ(undo.GetUndoList()->GetCount(), bxUndoController::kMaxSteps);
    EXPECT_EQ(CountedInt::Live(), 30) << "the first action's copy must be gone";

    // Undoing all 30 steps walks back to the value recorded by action 2, which is 1.
    int undone = 0;
    while (undo.CanUndo())
    {
        undo.Undo();
        ++undone;
    }
    EXPECT_EQ(undone, 30);
    EXPECT_EQ(thing.level.GetValue(), 1) << "the state before the first action can no longer be reached";
    undo.Undo();  // empty history: nothing
    EXPECT_EQ(thing.level.GetValue(), 1);
    EXPECT_EQ(undo.GetRedoList()->GetCount(), 30u);

    // Redo trims its history the same way.
    Act(undo, {&thing}, 100);
    undo.Undo();
    EXPECT_EQ(undo.GetRedoList()->GetCount(), 30u);
    EXPECT_EQ(thing.level.GetValue(), 1);
}

TEST_F(UndoTest, CopiesThatCannotBeRecordedAreReleasedAtOnce)
{
    bxUndoController undo;
    Thing plain(5), noUndo(5, bxPROP_NO_UNDO);

    // No step yet: the copy is released, the history stays empty.
    undo.RecordUndo(&plain.level, plain.level.CloneValue());
    EXPECT_EQ(CountedInt::Live(), 0);
    EXPECT_FALSE(undo.CanUndo());

    undo.NewUndoStep();
    // A property flagged bxPROP_NO_UNDO gets no record, and its copy is released at once.
    undo.RecordUndo(&noUndo.level, noUndo.level.CloneValue());
    // A null copy adds nothing, so the step stays open but empty.
    undo.RecordUndo(&plain.level, nullptr);
    EXPECT_EQ(CountedInt::Live(), 0);
    EXPECT_EQ(StepSize(undo.GetUndoList(), 0), 0u);

    // No redo step has been opened, so the copy is released and the redo list stays empty.
    undo.RecordRedo(&plain.level, plain.level.CloneValue());
    EXPECT_EQ(CountedInt::Live(), 0);
    EXPECT_FALSE(undo.CanRedo());
}

TEST_F(UndoTest, DiscardingStepsReleasesTheirCopies)
{
    auto undo = std::make_unique<bxUndoController>();
    Thing thing(0);
    thing.SetUndoController(undo.get());
    // Both discards on empty lists leave everything as it is.
    undo->DiscardNewestStep();  // empty: nothing
    undo->DiscardOldestStep(undo->GetRedoList());
    for (int action = 1; action <= 3; ++action)
        Act(*undo, {&thing}, action);
    undo->Undo();  // step 3 -> redo
    // Three copies are alive: the undo records 0 and 1 of steps 1 and 2, and the redo record 3 of
    // step 3.
    EXPECT_EQ(CountedInt::Live(), 3);

    undo->DiscardNewestStep();  // step 2 goes
    EXPECT_EQ(undo->GetUndoList()->GetCount(), 1u);
    // Step 2 was dropped without being applied, so the value is still 2. Undoing step 1 restores 0
    // and its redo records the 2 it replaced.
    undo->Undo();  // step 1 remains: back to 0
    EXPECT_EQ(thing.level.GetValue(), 0);

    // The redo list holds step 3's redo (oldest) and then step 1's. The oldest one goes.
    undo->DiscardOldestStep(undo->GetRedoList());  // the redo of step 3
    EXPECT_EQ(undo->GetRedoList()->GetCount(), 1u);
    undo->Redo();  // the redo of step 1 holds the value its undo replaced
    EXPECT_EQ(thing.level.GetValue(), 2);

    // Unbinding first leaves the Thing with no pointer to the controller about to be destroyed.
    thing.SetUndoController(nullptr);
    undo.reset();  // the destructor releases what is left
    EXPECT_EQ(CountedInt::Live(), 0);
}

TEST_F(UndoTest, RemoveObjectAndRemovePropertyDropOnlyTheirRecordsAndKeepEmptySteps)
{
    bxUndoController undo;
    Thing a(1), b(2);
    for (Thing* t : {&a, &b})
        t->SetUndoController(&undo);

    undo.NewUndoStep();
    undo.RecordUndo(&a.level, a.level.CloneValue());
    undo.RecordUndo(&a.name, a.name.CloneValue());
    undo.RecordUndo(&b.level, b.level.CloneValue());
    undo.NewUndoStep();
    undo.RecordUndo(&a.level, a.level.CloneValue());
    // The first step holds a.level, a.name and b.level. The second, undone here, turns into a redo
    // step holding only a.level.
    undo.Undo();  // second step -> redo step holding a.level
    a.level.SetValue(7);
    b.level.SetValue(8);
    a.name.SetValue("renamed");

    // Only a.name's record goes. The first step keeps a.level and b.level.
    undo.RemoveProperty(&a.name);
    EXPECT_EQ(StepSize(undo.GetUndoList(), 0), 2u);

    // Removing the object drops every record of its properties, in both lists.
    undo.RemoveObject(&a);
    EXPECT_EQ(StepSize(undo.GetUndoList(), 0), 1u);
    ASSERT_EQ(undo.GetRedoList()->GetCount(), 1u) << "a step left empty stays";
    EXPECT_EQ(StepSize(undo.GetRedoList(), 0), 0u);

    // Only b.level is restored. Property a is no longer recorded, so it keeps 7 and "renamed".
    undo.Undo();
    EXPECT_EQ(a.level.GetValue(), 7);
    EXPECT_EQ(a.name.GetValue(), "renamed");
    EXPECT_EQ(b.level.GetValue(), 2);

    // Replaying the empty redo step changes nothing but still moves a step over.
    const size_t before = undo.GetUndoList()->GetCount();
    undo.Redo();  // the step with b.level
    undo.Redo();  // the empty one
    EXPECT_EQ(undo.GetUndoList()->GetCount(), before + 2);
    EXPECT_EQ(a.level.GetValue(), 7);
}

TEST_F(UndoTest, DestroyingAnObjectOrAPropertyForgetsItsRecordsAndFreesTheCopies)
{
    // Real kinds (no counting): the sanitizer build reports a copy that is not freed.
    struct Owner : bxObjectWithProperties
    {
        bxStringProperty text;
        bxIntProperty number;
        Owner()
        {
            text.Init(this, "Text", wxPG_LABEL, 0, "before");
            AddProperty(&text);
            number.Init(this, "Number", wxPG_LABEL, 0, 1);
            AddProperty(&number);
        }
    };
    bxUndoController undo;
    Owner keep;
    keep.SetUndoController(&undo);
    {
        // Records of gone's properties sit in both lists. gone's destruction must remove them
        // while keeping keep.text's record.
        Owner gone;
        gone.SetUndoController(&undo);
        undo.NewUndoStep();
        undo.RecordUndo(&gone.text, gone.text.CloneValue());
        undo.RecordUndo(&keep.text, keep.text.CloneValue());
        undo.RecordUndo(&gone.number, gone.number.CloneValue());
        // Opens a redo step directly, without an undo.
        undo.NewRedoStep();
        undo.RecordRedo(&gone.text, gone.text.CloneValue());
        keep.text.SetValue("after");
    }
    EXPECT_EQ(StepSize(undo.GetUndoList(), 0), 1u);
    EXPECT_EQ(StepSize(undo.GetRedoList(), 0), 0u);
    // The remaining record restores keep.text.
    undo.Undo();
    EXPECT_EQ(keep.text.GetValue(), "before");

    {
        // Created with keep as owner but never added to it. Only the property's own destruction
        // can remove its record, leaving the step with keep.number alone.
        auto loose = std::make_unique<bxStringProperty>(&keep, "Loose", wxPG_LABEL, 0, "x");
        undo.NewUndoStep();
        undo.RecordUndo(loose.get(), loose->CloneValue());
        undo.RecordUndo(&keep.number, keep.number.CloneValue());
    }
    EXPECT_EQ(StepSize(undo.GetUndoList(), 0), 1u);
}
