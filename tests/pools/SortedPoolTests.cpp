#include "Object/SortedPool.h"
#include "tests/filters/FilterTestObjects.h"
#include "tests/pools/PoolRecorder.h"
#include "tests/support/GermanLocale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

int Sign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

TEST(SortText, PairsOrderAsDefined)
{
    struct Case
    {
        const char* a;
        const char* b;
        int order;  // -1: a first, 0: equal, 1: b first
    };
    const Case cases[] = {
        {"item2", "item10", -1},   // the rests 2 and 10 read as integers
        {"item10", "item1b", -1},  // 1b is no integer: the characters 0 and b decide
        {"item2", "item1b", -1},   // so item2 must come before item1b as well
        {"a5", "a-", 1},           // an integer after the characters below '0'
        {"a5", "a:", -1},
        {"3", "abc", -1},  // a number before a text
        {"abc", "3", 1},
        {"9", "10", -1},  // numbers by value, not by characters
        {"1.5", "1.25", 1},
        {"-2", "1", -1},
        {"1e3", "999", 1},
        {"1.0", "1", 0},  // equal values
        {"x", "x", 0},
        {"abc", "abd", -1},
        {"ab", "abc", -1},  // a prefix first
        {"", "a", -1},
        {"", "3", 1},
        {"B", "a", -1},     // character codes: capitals first
        {" 3", "3", 1},     // a blank makes it a text
        {"a07", "a7", -1},  // equal integers: the first differing character decides
        {"a99999999999999999999", "a100000000000000000000", -1},  // no overflow
        {"v1.10", "v1.9", 1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Sign(bxCompareSortText(wxString(c.a), wxString(c.b))), c.order) << c.a << " vs " << c.b;
        EXPECT_EQ(Sign(bxCompareSortText(wxString(c.b), wxString(c.a))), -c.order) << c.b << " vs " << c.a;
    }
}

// Numbers order by value whatever decimal separator the user's locale uses.
TEST(SortText, NumbersIgnoreTheDecimalCommaLocale)
{
    dxGermanLocale german;
    ASSERT_TRUE(german.Ok()) << "no German locale could be made (localedef, package locales)";
    EXPECT_EQ(Sign(bxCompareSortText(wxT("1.5"), wxT("1.25"))), 1);
    EXPECT_EQ(Sign(bxCompareSortText(wxT("2.5"), wxT("10"))), -1);
    EXPECT_EQ(Sign(bxCompareSortText(wxT("1.0"), wxT("1"))), 0);
}

// Sorting needs a strict weak order: whatever three texts, no cycle.
TEST(SortText, IsTransitive)
{
    const char* texts[] = {"item1b", "item2",  "item10", "item1", "item01", "item", "itemb",
                           "item 2", "item-3", "3",      "3.0",   "-1",     "a5",   "a-",
                           "a:",     "a1b2",   "a12",    "",      "B",      "b10c", "b9c"};
    for (const char* a : texts)
        for (const char* b : texts)
            for (const char* c : texts)
            {
                const int ab = bxCompareSortText(a, b), bc = bxCompareSortText(b, c), ac = bxCompareSortText(a, c);
                if (ab <= 0 && bc <= 0)
                {
                    EXPECT_LE(ac, 0) << a << " <= " << b << " <= " << c;
                }
                if (ab < 0 && bc <= 0)
                {
                    EXPECT_LT(ac, 0) << a << " < " << b << " <= " << c;
                }
            }
}

TEST(SortedPool, KeyList)
{
    bxSortedPool pool(wxT("Group, Name"), 10);
    ASSERT_EQ(pool.GetSortKeys().size(), 2u);
    EXPECT_EQ(pool.GetSortKeys()[0], wxT("Group"));
    EXPECT_EQ(pool.GetSortKeys()[1], wxT("Name"));

    bxSortedPool spaced(wxT("  A ,B ,C  "), 10);
    EXPECT_EQ(wxJoin(spaced.GetSortKeys(), '|'), wxT("A|B|C"));

    spaced.AddSortKey(wxT("First"), 0);
    spaced.AddSortKey(wxT("Last"), 99);
    spaced.AddSortKey(wxT("End"));
    EXPECT_EQ(wxJoin(spaced.GetSortKeys(), '|'), wxT("First|A|B|C|Last|End"));
}

class SortedPoolTest : public ::testing::Test
{
protected:
    FilterItem* Make(const wxString& name, const wxString& group = wxString(), int count = 0)
    {
        m_Items.push_back(
            std::make_unique<FilterItem>(name, wxString(), wxString(), wxString(), wxString(), group, count));
        return m_Items.back().get();
    }

    std::vector<std::unique_ptr<FilterItem>> m_Items;
};

TEST_F(SortedPoolTest, ValueOrder)
{
    struct Case
    {
        const char* keys;
        std::vector<std::pair<const char*, int>> items;  // name, count
        const char* order;
    };
    const Case cases[] = {
        // Numeric properties by value.
        {"Count", {{"ten", 10}, {"nine", 9}, {"hundred", 100}, {"minus", -1}}, "minus|nine|ten|hundred"},
        // Texts: numbers first and by value, then the others.
        {"Name", {{"abc", 0}, {"10", 0}, {"3", 0}, {"9", 0}, {"Abc", 0}}, "3|9|10|Abc|abc"},
        {"Name", {{"item10", 0}, {"item2", 0}}, "item2|item10"},
        {"Name", {{"item1b", 0}, {"item10", 0}}, "item10|item1b"},
        // Equal keys keep the order of addition.
        {"Count", {{"first", 1}, {"second", 1}, {"zero", 0}, {"third", 1}}, "zero|first|second|third"},
        // A key nobody has counts as equal.
        {"Missing", {{"b", 0}, {"a", 0}}, "b|a"},
        {"Missing, Count", {{"b", 2}, {"a", 1}}, "a|b"},
    };
    for (const Case& c : cases)
    {
        bxSortedPool pool(wxString(c.keys), 100);
        for (const auto& item : c.items)
            EXPECT_TRUE(pool.AddSorted(Make(wxString(item.first), wxString(), item.second), false));
        EXPECT_EQ(NamesOf(pool.GetMembers()), wxString(c.order)) << "keys " << c.keys;
    }
}

TEST_F(SortedPoolTest, TwoKeysAndMarkers)
{
    bxSortedPool pool(wxT("Group, Name"), 100);
    pool.AddSorted(Make(wxT("b"), wxT("g2")), false);
    pool.AddSorted(Make(wxT("c"), wxT("g1")), false);
    pool.AddSorted(Make(wxT("a"), wxT("g2")), false);
    pool.AddSorted(Make(wxT("a"), wxT("g1")), false);
    pool.AddSorted(Make(wxT("z"), wxT("g10")), false);
    EXPECT_EQ(NamesOf(pool.GetMembers()), wxT("a|c|a|b|z"));

    // Markers for every key but the last: here the groups of Group, at their first member.
    const bxMarkerList& markers = pool.GetMarkers();
    ASSERT_EQ(markers.GetCount(), 3u);
    const char* texts[] = {"g1", "g2", "g10"};
    const int positions[] = {0, 2, 4};
    int i = 0;
    for (bxMarker* marker : markers)
    {
        EXPECT_EQ(marker->m_Text, wxString(texts[i]));
        EXPECT_EQ(marker->m_Position, positions[i]);
        EXPECT_EQ(marker->m_Level, 0);
        EXPECT_EQ(marker->m_Children, nullptr);
        ++i;
    }

    // With three keys the second key's groups are children of the first key's.
    bxSortedPool three(wxT("Group, Name, Count"), 100);
    for (bxObjectWithProperties* member : pool.GetMembers())
        three.AddSorted(member, false);
    const bxMarkerList& nested = three.GetMarkers();
    ASSERT_EQ(nested.GetCount(), 3u);
    bxMarker* g1 = nested.GetFirst()->GetData();
    ASSERT_NE(g1->m_Children, nullptr);
    ASSERT_EQ(g1->m_Children->GetCount(), 2u);
    EXPECT_EQ(g1->m_Children->GetLast()->GetData()->m_Text, wxT("c"));
    EXPECT_EQ(g1->m_Children->GetLast()->GetData()->m_Position, 1);
    EXPECT_EQ(g1->m_Children->GetLast()->GetData()->m_Level, 1);
}

TEST_F(SortedPoolTest, HintGivesTheSameOrderAsWithout)
{
    std::vector<FilterItem*> items;
    for (int i = 0; i < 200; ++i)
        items.push_back(Make(wxString::Format(wxT("n%d"), i), wxString(), i / 3));
    std::mt19937 random(7);
    // Mostly ascending with some out-of-order objects, which must fall back to the search.
    std::vector<FilterItem*> input = items;
    for (int i = 0; i < 20; ++i)
        std::swap(input[random() % input.size()], input[random() % input.size()]);

    bxSortedPool hinted(wxT("Count"), 1000), plain(wxT("Count"), 1000);
    for (FilterItem* item : input)
    {
        hinted.AddSorted(item, false, true);
        plain.AddSorted(item, false, false);
    }
    EXPECT_EQ(NamesOf(hinted.GetMembers()), NamesOf(plain.GetMembers()));

    // And both equal a stable sort of the input.
    std::vector<FilterItem*> sorted = input;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](FilterItem* a, FilterItem* b) { return plain.Compare(a, b) < 0; });
    bxObjectWithPropertiesPool expected;
    for (FilterItem* item : sorted)
        expected.Append(item);
    EXPECT_EQ(NamesOf(plain.GetMembers()), NamesOf(expected));
}

// Distinct keys leave nothing to insertion order: every order of the same objects, with
// and without the hint, gives one result. One object lacks the key and goes last.
TEST_F(SortedPoolTest, NeitherInsertionOrderNorHintChangesTheResult)
{
    std::vector<bxObjectWithProperties*> objects;
    for (const char* type : {"item1b", "item2", "item10", "3"})
    {
        m_Items.push_back(std::make_unique<FilterItem>(wxString(type), wxString(), wxString(), wxString(type)));
        objects.push_back(m_Items.back().get());
    }
    NameOnlyItem lacking(wxT("none"));
    objects.push_back(&lacking);
    std::sort(objects.begin(), objects.end());
    int orders = 0;
    do
    {
        for (bool hint : {false, true})
        {
            bxSortedPool pool(wxT("Type"), 10);
            for (bxObjectWithProperties* object : objects)
                ASSERT_TRUE(pool.AddSorted(object, false, hint));
            EXPECT_EQ(NamesOf(pool.GetMembers()), wxT("3|item2|item10|item1b|none")) << "hint " << hint;
        }
        ++orders;
    } while (std::next_permutation(objects.begin(), objects.end()));
    EXPECT_EQ(orders, 120);
}

// The member list may be changed directly; later sorted additions must neither use a
// removed node nor claim an addition that did not happen.
TEST_F(SortedPoolTest, DirectChangesOfTheMemberListStaySound)
{
    bxSortedPool pool(wxT("Name"), 10);
    FilterItem* a = Make(wxT("a"));
    FilterItem* c = Make(wxT("c"));
    FilterItem* e = Make(wxT("e"));
    for (FilterItem* item : {e, a, c})
        ASSERT_TRUE(pool.AddSorted(item, false, true));
    EXPECT_TRUE(pool.GetMembers().DeleteObject(c));
    EXPECT_TRUE(pool.AddSorted(Make(wxT("b")), false, true));
    EXPECT_TRUE(pool.AddSorted(Make(wxT("d")), false, true));
    EXPECT_EQ(NamesOf(pool.GetMembers()), wxT("a|b|d|e"));
    pool.GetMembers().Erase(pool.GetMembers().GetLast());
    pool.GetMembers().Clear();
    EXPECT_TRUE(pool.AddSorted(c, false, true));
    EXPECT_TRUE(pool.AddSorted(a, false, false));
    EXPECT_EQ(NamesOf(pool.GetMembers()), wxT("a|c"));
}

TEST_F(SortedPoolTest, RemovalResortAndMixedOperations)
{
    bxSortedPool pool(wxT("Count"), 100);
    FilterItem* one = Make(wxT("one"), wxString(), 1);
    FilterItem* two = Make(wxT("two"), wxString(), 2);
    FilterItem* three = Make(wxT("three"), wxString(), 3);
    for (FilterItem* item : {three, one, two})
        pool.AddSorted(item, false, true);
    EXPECT_EQ(NamesOf(pool.GetMembers()), wxT("one|two|three"));

    // Members removed by any route leave the order index; the sanitizer build would
    // report a dangling entry at the next sorted addition.
    EXPECT_TRUE(pool.RemoveSorted(two));
    EXPECT_FALSE(pool.RemoveSorted(two));
    pool.Remove(three, false);
    pool.RemoveFirst();
    EXPECT_EQ(pool.GetCount(), 0);
    for (FilterItem* item : {two, three, one})
        pool.AddSorted(item, false, true);
    EXPECT_EQ(NamesOf(pool.GetMembers()), wxT("one|two|three"));

    // A plain Add of a member moves it to the end, outside the order; sorted additions
    // still place themselves among the sorted members.
    pool.Add(one, false);
    EXPECT_EQ(NamesOf(pool.GetMembers()), wxT("two|three|one"));
    FilterItem* half = Make(wxT("two and a half"), wxString(), 2);
    pool.AddSorted(half, false);
    EXPECT_EQ(NamesOf(pool.GetMembers()), wxT("two|two and a half|three|one"));

    // Values changed afterwards take effect with Resort.
    one->m_Count.SetValue(5);
    two->m_Count.SetValue(4);
    pool.Resort();
    EXPECT_EQ(NamesOf(pool.GetMembers()), wxT("two and a half|three|two|one"));

    pool.Clear(false);
    EXPECT_EQ(pool.GetCount(), 0);
    pool.AddSorted(one, false, true);
    EXPECT_EQ(NamesOf(pool.GetMembers()), wxT("one"));

    // The same object added sorted twice is held twice.
    pool.AddSorted(one, false);
    EXPECT_EQ(pool.GetCount(), 2);
}

// Texts of every length order alike, short ones and those longer than a name usually is.
TEST_F(SortedPoolTest, LongTextsOrderLikeShortOnes)
{
    const char* names[] = {"stage left truss fixture 10",
                           "stage left truss fixture 9b",
                           "stage left truss fixture 9",
                           "stage left truss fixture",
                           "stage",
                           "stage left truss fixture 0010",
                           "a"};
    bxSortedPool pool(wxT("Name"), 100);
    for (const char* name : names)
        ASSERT_TRUE(pool.AddSorted(Make(wxString(name)), false));
    EXPECT_EQ(NamesOf(pool.GetMembers()),
              wxT("a|stage|stage left truss fixture|stage left truss fixture 9|stage left truss fixture 0010|"
                  "stage left truss fixture 10|stage left truss fixture 9b"));
}

// Removing one of several members with equal keys takes exactly its own entry out of the
// order index: a later addition in front of them must not meet the removed member's node.
TEST_F(SortedPoolTest, RemovingOneOfEqualMembers)
{
    bxSortedPool pool(wxT("Count"), 100);
    FilterItem* first = Make(wxT("first"), wxString(), 1);
    FilterItem* middle = Make(wxT("middle"), wxString(), 1);
    FilterItem* last = Make(wxT("last"), wxString(), 1);
    for (FilterItem* item : {first, middle, last, Make(wxT("z"), wxString(), 2)})
        pool.AddSorted(item, false);
    EXPECT_TRUE(pool.RemoveSorted(middle));
    pool.AddSorted(Make(wxT("front"), wxString(), 0), false);
    pool.AddSorted(Make(wxT("after"), wxString(), 1), false);
    EXPECT_EQ(NamesOf(pool.GetMembers()), wxT("front|first|last|after|z"));
    EXPECT_TRUE(pool.RemoveSorted(first));
    pool.AddSorted(Make(wxT("front2"), wxString(), 0), false);
    EXPECT_EQ(NamesOf(pool.GetMembers()), wxT("front|front2|last|after|z"));
}

TEST_F(SortedPoolTest, NeighboursAndInsertAfter)
{
    bxSortedPool pool(wxT("Name"), 100);
    FilterItem* a = Make(wxT("a"));
    FilterItem* b = Make(wxT("b"));
    FilterItem* c = Make(wxT("c"));
    FilterItem* outsider = Make(wxT("x"));
    for (FilterItem* item : {c, a, b})
        pool.AddSorted(item, false);

    EXPECT_EQ(pool.GetNext(a, false), b);
    EXPECT_EQ(pool.GetNext(c, false), nullptr);
    EXPECT_EQ(pool.GetNext(c, true), a);
    EXPECT_EQ(pool.GetPrevious(b, false), a);
    EXPECT_EQ(pool.GetPrevious(a, false), nullptr);
    EXPECT_EQ(pool.GetPrevious(a, true), c);
    EXPECT_EQ(pool.GetNext(outsider, true), nullptr);
    EXPECT_EQ(pool.GetPrevious(outsider, true), nullptr);

    FilterItem* d = Make(wxT("d"));
    FilterItem* e = Make(wxT("e"));
    EXPECT_TRUE(pool.InsertAfter(a, d));         // outside the order, right after a
    EXPECT_TRUE(pool.InsertAfter(outsider, e));  // not a member: at the end
    EXPECT_EQ(NamesOf(pool.GetMembers()), wxT("a|d|b|c|e"));

    bxSortedPool single(wxT("Name"), 100);
    single.AddSorted(a, false);
    EXPECT_EQ(single.GetNext(a, true), a);
    EXPECT_EQ(single.GetPrevious(a, true), a);
}

TEST_F(SortedPoolTest, NotificationsAndCapacity)
{
    PoolRecorder recorder;
    bxSortedPool sorted(wxT("Name"), 1);
    bxSortedPool unsorted(1);
    sorted.AddHandler(&recorder);
    unsorted.AddHandler(&recorder);

    FilterItem* a = Make(wxT("a"));
    FilterItem* b = Make(wxT("b"));
    EXPECT_TRUE(sorted.AddSorted(a));
    EXPECT_TRUE(sorted.AddSorted(b));  // sorted additions do not check the capacity
    sorted.AddSorted(a, false);
    EXPECT_TRUE(sorted.RemoveSorted(b));
    EXPECT_TRUE(unsorted.AddSorted(a));   // no keys: a plain Add
    EXPECT_FALSE(unsorted.AddSorted(b));  // which does check it

    const std::vector<PoolEvent> expected = {
        {bxPOOL_SORTED, nullptr}, {bxPOOL_SORTED, nullptr}, {bxPOOL_REMOVED, b}, {bxPOOL_ADDED, a}};
    EXPECT_EQ(recorder.Take(), expected);
    sorted.RemoveHandler(&recorder);
    unsorted.RemoveHandler(&recorder);
}

}  // namespace
