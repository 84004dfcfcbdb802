/*
 * Tests bxPool, a capacity-bounded list of objects that reports changes to registered handlers as
 * bxEVT_POOL_CHANGED events. The fixture builds three items and a pool of capacity 3 with a
 * recorder attached. Each test changes the pool, then compares member names through NamesOf and
 * the recorded events through recorder.Take. Boolean arguments are read from their effects here:
 * the second argument of Add and Remove controls notification.
 */
#include "Object/Pool.h"
#include "tests/filters/FilterTestObjects.h"
#include "tests/pools/PoolRecorder.h"
#include "tests/support/GuiTest.h"

#include <gtest/gtest.h>

namespace {

class PoolTest : public ::testing::Test
{
protected:
    // Items a and b are lamps and c is a fan; a and c have status on. The filters below match on
    // these.
    PoolTest()
        : a(wxT("a"), wxT("on"), wxT("1"), wxT("lamp")), b(wxT("b"), wxT("off"), wxT("2"), wxT("lamp")),
          c(wxT("c"), wxT("on"), wxT("3"), wxT("fan")), pool(3)
    {
        pool.AddHandler(&recorder);
    }

    FilterItem a, b, c;
    PoolRecorder recorder;  // outlives the pool, which tells it when it dies
    bxPool pool;
};

TEST_F(PoolTest, DuplicatesAndCapacity)
{
    EXPECT_TRUE(pool.Add(&a));
    EXPECT_TRUE(pool.Add(&b));
    EXPECT_TRUE(pool.Add(&a));  // moves to the end instead of a second entry
    EXPECT_EQ(NamesOf(pool.GetMembers()), wxT("b|a"));
    // The third argument true lets a second a in, filling the pool to 3.
    EXPECT_TRUE(pool.Add(&a, true, true));
    EXPECT_EQ(NamesOf(pool.GetMembers()), wxT("b|a|a"));

    // Full: refused with no change and no notification.
    recorder.Take();
    EXPECT_FALSE(pool.Add(&c));
    EXPECT_FALSE(pool.AddFront(&c));
    EXPECT_EQ(NamesOf(pool.GetMembers()), wxT("b|a|a"));
    EXPECT_TRUE(recorder.Take().empty());

    // Dropping the last a leaves b|a, which makes room for c at the front.
    pool.RemoveLast();
    EXPECT_TRUE(pool.AddFront(&c));
    EXPECT_EQ(NamesOf(pool.GetMembers()), wxT("c|b|a"));
    pool.RemoveFirst();
    EXPECT_EQ(NamesOf(pool.GetMembers()), wxT("b|a"));
    EXPECT_TRUE(pool.Contains(&a));
    EXPECT_FALSE(pool.Contains(&c));
}

TEST_F(PoolTest, RemoveFirstOrEveryOccurrence)
{
    for (FilterItem* item : {&a, &b, &a})
        pool.Add(item, false, true);
    recorder.Take();

    // With the third argument true, only the first a goes: a|b|a becomes b|a.
    EXPECT_TRUE(pool.Remove(&a, true, true));
    EXPECT_EQ(NamesOf(pool.GetMembers()), wxT("b|a"));
    pool.Add(&a, false, true);
    EXPECT_TRUE(pool.Remove(&a, true, false));  // true although the walk went to the end
    EXPECT_EQ(NamesOf(pool.GetMembers()), wxT("b"));
    EXPECT_FALSE(pool.Remove(&c));

    // Three REMOVED events arrive: one from the first removal and two from removing both a's in
    // b|a|a. The failed removal of c adds none.
    const auto seen = recorder.Take();
    ASSERT_EQ(seen.size(), 3u);
    for (const PoolEvent& event : seen)
    {
        EXPECT_EQ(event.code, bxPOOL_REMOVED);
        EXPECT_EQ(event.data, &a);
    }
}

TEST_F(PoolTest, DeletingAnObjectHeldTwiceDeletesItOnce)
{
    // The sanitizer build reports a second delete or a dangling member.
    auto* twice = new FilterItem(wxT("twice"));
    auto* other = new FilterItem(wxT("other"));
    pool.Add(twice, false, true);
    pool.Add(twice, false, true);
    // The fourth argument deletes the object; it is held twice but must be deleted once.
    EXPECT_TRUE(pool.Remove(twice, false, true, true));
    EXPECT_EQ(pool.GetCount(), 0);

    twice = new FilterItem(wxT("twice"));
    pool.Add(twice, false, true);
    pool.Add(other, false, true);
    pool.Add(twice, false, true);
    pool.Clear(false, true, true);
    EXPECT_EQ(pool.GetCount(), 0);
}

TEST_F(PoolTest, NotificationsCarryTheirCodes)
{
    int item = 0;
    pool.Add(&a);
    pool.AddFront(&b);
    // Passing false suppresses the ADDED event, so c shows up only on removal.
    pool.Add(&c, false);
    pool.Remove(&c);
    pool.NotifyItem(&item);
    pool.BeginUpdate(false);
    // Both BeginUpdate calls notify whatever their argument, while only the argument-less Clear
    // reports CLEARED.
    pool.BeginUpdate(true);
    pool.EndUpdate();
    pool.Clear();
    pool.Clear(false);

    const std::vector<PoolEvent> expected = {
        {bxPOOL_ADDED, &a},
        {bxPOOL_ADDED, &b},
        {bxPOOL_REMOVED, &c},
        {bxPOOL_ITEM, &item},
        {bxPOOL_BEGIN_UPDATE, nullptr},
        {bxPOOL_BEGIN_UPDATE, nullptr},
        {bxPOOL_END_UPDATE, nullptr},
        {bxPOOL_CLEARED, nullptr},
    };
    EXPECT_EQ(recorder.Take(), expected);
    EXPECT_TRUE(recorder.textsEmpty);
    EXPECT_TRUE(recorder.fromPool(&pool));
}

TEST_F(PoolTest, ModifiedHelpers)
{
    for (FilterItem* item : {&a, &b, &c})
        pool.Add(item, false);
    pool.SetAllModified(false);
    EXPECT_TRUE(a.IsModified() && b.IsModified() && c.IsModified());
    pool.SetAllUnmodified(false);
    EXPECT_FALSE(a.IsModified() || b.IsModified() || c.IsModified());

    b.SetModified(true, false);
    c.SetModified(true, false);
    // Among the modified b and c, member order picks b, and the Status==on filter picks c.
    EXPECT_EQ(pool.GetFirstModified(), &b);
    EXPECT_EQ(pool.GetFirstModified(wxT("Status==on")), &c);
    bxObjectWithPropertiesPool modified;
    pool.GetModified(modified, wxT("Type==lamp"));
    EXPECT_EQ(NamesOf(modified), wxT("b"));

    pool.ClearModified(false);
    EXPECT_EQ(pool.GetFirstModified(), nullptr);

    a.SetModified(true, false);
    // The third argument true resets modified flags while clearing, so a ends unmodified.
    pool.Clear(false, false, true);
    EXPECT_FALSE(a.IsModified());
}

TEST_F(PoolTest, FilterQueries)
{
    for (FilterItem* item : {&a, &b, &c})
        pool.Add(item, false);

    EXPECT_EQ(pool.Filter(nullptr, wxT("x")), nullptr);
    bxObjectWithPropertiesPool list;
    EXPECT_EQ(pool.Filter(&list, wxT("Status==on")), &list);
    EXPECT_EQ(NamesOf(list), wxT("a|c"));

    // The index counts matches from zero: lamps are a then b, so 1 gives b and 2 gives none.
    EXPECT_EQ(pool.GetFiltered(1, wxT("Type==lamp")), &b);
    EXPECT_EQ(pool.GetFiltered(2, wxT("Type==lamp")), nullptr);
    EXPECT_EQ(pool.GetFiltered(-1, wxString()), nullptr);

    // Index 2 is c, a fan, giving 1; index 0 is a lamp, giving 0; an empty filter gives -1.
    EXPECT_EQ(pool.EvaluateFilter(2, wxT("Type==fan")), 1);
    EXPECT_EQ(pool.EvaluateFilter(0, wxT("Type==fan")), 0);
    EXPECT_EQ(pool.EvaluateFilter(3, wxString()), -1);

    NameOnlyItem other(wxT("x"));
    other.SetName(wxT("Other"));
    pool.Remove(&c, false);
    pool.Add(&other, false);
    bxObjectWithPropertiesPool ofType;
    // The NameOnlyItem is of another type, so only a and b remain once c is removed.
    EXPECT_EQ(NamesOf(pool.GetMembersOfType(ofType, wxT("Item"))), wxT("a|b"));
}

TEST_F(PoolTest, HandlersOnEveryMember)
{
    wxEvtHandler handler;
    pool.Add(&a, false);
    pool.Add(&b, false);
    // The handler is added to and removed from each member's own handler list.
    pool.AddHandlerToAll(&handler);
    EXPECT_TRUE(a.GetHandlers().Find(&handler) && b.GetHandlers().Find(&handler));
    pool.RemoveHandlerFromAll(&handler);
    EXPECT_FALSE(a.GetHandlers().Find(&handler) || b.GetHandlers().Find(&handler));
}

}  // namespace
