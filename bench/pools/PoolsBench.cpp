// Sorted pools and filters over 100,000 objects.
//
// Targets: AddSorted in random order within 3x of BM_StableSort_Random, and within
// 1.5x of BM_StableSort_Random_KeysOnce, the stricter baseline that reads each
// object's key texts once before sorting (the rig window's list is the first user);
// AddSorted in ascending order with the hint within 2x of BM_StableSort_Ascending; the
// three-block filter within 2x of BM_Filter_HandLoop. BM_AddSorted_Random_VsKeysOnce
// runs the two of the stricter goal in turn and prints their ratio.
#include "Object/SortedPool.h"
#include "PropertyGridBaseClasses/IntProperty.h"
#include "PropertyGridBaseClasses/ObjectFilter.h"
#include "PropertyGridBaseClasses/StringProperty.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <random>
#include <vector>

namespace {

// Size of the fixture; the sort benchmarks and AddSorted use it as the pool's capacity too.
constexpr int kCount = 100000;
const wxString kKeys = wxT("Group, Name");
// BM_Filter_HandLoop tests the same three properties by hand, Status, Group and Level, as the
// baseline for this expression.
const wxString kExpression = wxT("Status==on,Group=g1+Group=g2,Level>50");

// Four text properties hold the values drawn in Data, and an integer Serial stays 0; all five are
// registered with AddProperty, and the benchmarks read them by name.
class BenchItem : public bxObjectWithProperties
{
public:
    BenchItem(const wxString& group, const wxString& name, const wxString& status, const wxString& level)
    {
        m_Group.Init(this, wxT("Group"), wxPG_LABEL, 0, group);
        m_Name.Init(this, wxT("Name"), wxPG_LABEL, 0, name);
        m_Status.Init(this, wxT("Status"), wxPG_LABEL, 0, status);
        m_Level.Init(this, wxT("Level"), wxPG_LABEL, 0, level);
        m_Serial.Init(this, wxT("Serial"), wxPG_LABEL, 0, 0);
        for (bxProperty* property :
             std::initializer_list<bxProperty*>{&m_Group, &m_Name, &m_Status, &m_Level, &m_Serial})
            AddProperty(property);
    }
    bxStringProperty m_Group, m_Name, m_Status, m_Level;
    bxIntProperty m_Serial;
};

// Built once. `owned` holds the items, `random` lists them in creation order, `list` pools the
// same items for the filter, and `ascending` is `random` in key order.
struct Data
{
    std::vector<std::unique_ptr<BenchItem>> owned;
    std::vector<bxObjectWithProperties*> random;
    std::vector<bxObjectWithProperties*> ascending;
    bxObjectWithPropertiesPool list;

    Data()
    {
        // A fixed seed gives the same 100,000 items on every run, so results from different runs
        // can be compared.
        std::mt19937 generator(20261216);
        for (int i = 0; i < kCount; ++i)
        {
            // The draws give groups g0 to g49, names "node" plus 0 to 999999 (duplicates are
            // possible), on or off, and levels 0 to 99.
            owned.push_back(std::make_unique<BenchItem>(
                wxString::Format(wxT("g%u"), unsigned(generator() % 50)),
                wxString::Format(wxT("node %u"), unsigned(generator() % 1000000)),
                generator() % 2 ? wxT("on") : wxT("off"), wxString::Format(wxT("%u"), unsigned(generator() % 100))));
            random.push_back(owned.back().get());
            list.Append(owned.back().get());
        }
        // Sorting with the pool's own Compare makes `ascending` the input that
        // BM_AddSorted_Ascending_Hint inserts in order; stable_sort keeps creation order among
        // equal keys.
        bxSortedPool order(kKeys, kCount);
        ascending = random;
        std::stable_sort(ascending.begin(), ascending.end(),
                         [&](bxObjectWithProperties* a, bxObjectWithProperties* b) { return order.Compare(a, b) < 0; });
    }
};

// A function-local static builds the fixture on the first call only, so callers touch it before
// their timed loop to keep construction out of the measurement.
Data& TheData()
{
    static Data data;
    return data;
}

// The comparator object is made once, but the 100,000 pointers are copied inside the loop, so each
// iteration sorts the same unsorted input and the copy is part of the timed cost.
void SortWithPoolComparison(benchmark::State& state, const std::vector<bxObjectWithProperties*>& input)
{
    bxSortedPool order(kKeys, kCount);
    for (auto _ : state)
    {
        std::vector<bxObjectWithProperties*> objects = input;
        std::stable_sort(objects.begin(), objects.end(),
                         [&](bxObjectWithProperties* a, bxObjectWithProperties* b) { return order.Compare(a, b) < 0; });
        benchmark::DoNotOptimize(objects.data());
    }
}

void BM_StableSort_Random(benchmark::State& state)
{
    SortWithPoolComparison(state, TheData().random);
}

void BM_StableSort_Ascending(benchmark::State& state)
{
    SortWithPoolComparison(state, TheData().ascending);
}

// The stricter baseline: each object's key texts read once, then sorted.
void SortKeysOnce(const std::vector<bxObjectWithProperties*>& input)
{
    // Keeps the two key texts beside the object, so the comparator reads no properties while
    // sorting.
    struct Keyed
    {
        wxString group, name;
        bxObjectWithProperties* object;
    };
    std::vector<Keyed> objects;
    objects.reserve(input.size());
    for (bxObjectWithProperties* object : input)
        objects.push_back({object->FindProperty(wxT("Group"))->GetValueAsString(),
                           object->FindProperty(wxT("Name"))->GetValueAsString(), object});
    // Compares by group and uses the name only when the groups compare equal.
    std::stable_sort(objects.begin(), objects.end(), [](const Keyed& a, const Keyed& b) {
        const int group = bxCompareSortText(a.group, b.group);
        return group != 0 ? group < 0 : bxCompareSortText(a.name, b.name) < 0;
    });
    benchmark::DoNotOptimize(objects.data());
}

// Makes a fresh pool on each call and inserts one object at a time; the pool is destroyed on
// return, so its teardown is timed as well.
void AddSortedAll(const std::vector<bxObjectWithProperties*>& input, bool hint)
{
    bxSortedPool pool(kKeys, kCount);
    for (bxObjectWithProperties* object : input)
        pool.AddSorted(object, false, hint);
    // Reading the first member keeps the compiler from dropping the insertions.
    benchmark::DoNotOptimize(pool.GetMembers().GetFirst());
}

void BM_StableSort_Random_KeysOnce(benchmark::State& state)
{
    // Builds the fixture before the loop so that its construction is not timed.
    TheData();
    for (auto _ : state)
        SortKeysOnce(TheData().random);
}

void AddAll(benchmark::State& state, const std::vector<bxObjectWithProperties*>& input, bool hint)
{
    for (auto _ : state)
        AddSortedAll(input, hint);
}

// Processor time of the process (its other threads sleep meanwhile).
double ProcessSeconds()
{
    // std::clock measures processor time rather than wall time, so time the thread spends waiting
    // is left out; dividing by CLOCKS_PER_SEC gives seconds.
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

void BM_AddSorted_Random(benchmark::State& state)
{
    AddAll(state, TheData().random, false);
}

void BM_AddSorted_Ascending_Hint(benchmark::State& state)
{
    AddAll(state, TheData().ascending, true);
}

// The goal in one figure: each iteration sorts the same keys both ways, one right after
// the other, so that a machine whose speed drifts during the run still gives a fair
// ratio (processor time, summed over the iterations).
void BM_AddSorted_Random_VsKeysOnce(benchmark::State& state)
{
    TheData();
    double keysOnce = 0, addSorted = 0;
    for (auto _ : state)
    {
        // The stamp between the two runs splits each iteration, while the benchmark's own time
        // covers both runs together.
        const double start = ProcessSeconds();
        SortKeysOnce(TheData().random);
        const double between = ProcessSeconds();
        AddSortedAll(TheData().random, false);
        keysOnce += between - start;
        addSorted += ProcessSeconds() - between;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["keys_once_ms"] = 1000 * keysOnce / n;
    state.counters["add_sorted_ms"] = 1000 * addSorted / n;
    // Guarded against a keysOnce sum of zero, which clock's coarse steps could give; the ratio
    // then reads 0. For example, 240 ms against 180 ms gives 1.33, which is under the goal.
    state.counters["ratio"] = keysOnce > 0 ? addSorted / keysOnce : 0;
    // A fixed counter, so the target prints beside the ratio.
    state.counters["goal"] = 1.5;
}

void BM_Filter_ThreeBlocks(benchmark::State& state)
{
    bxObjectFilter filter(&TheData().list);
    size_t found = 0;
    // Only the last count is kept, as "found", so it can be set beside BM_Filter_HandLoop's count.
    for (auto _ : state)
        found = filter.Filter(kExpression)->GetCount();
    state.counters["found"] = static_cast<double>(found);
}

void BM_Filter_HandLoop(benchmark::State& state)
{
    TheData();
    size_t found = 0;
    for (auto _ : state)
    {
        std::vector<bxObjectWithProperties*> result;
        for (bxObjectWithProperties* object : TheData().random)
        {
            if (object->GetPropertyValue(wxT("Status")) != wxT("on"))
                continue;
            // Lowered so that "G1" matches as well. find tests for a substring, so with groups g0
            // to g49, the groups g1, g10 to g19, g2 and g20 to g29 all pass.
            const wxString group = object->GetPropertyValue(wxT("Group")).Lower();
            if (group.find(wxT("g1")) == wxString::npos && group.find(wxT("g2")) == wxString::npos)
                continue;
            double level = 0;
            // A level that does not parse is dropped, and !(level > 50) also drops a level of
            // exactly 50.
            if (!object->GetPropertyValue(wxT("Level")).ToDouble(&level) || !(level > 50))
                continue;
            result.push_back(object);
        }
        found = result.size();
        benchmark::DoNotOptimize(result.data());
    }
    state.counters["found"] = static_cast<double>(found);
}

}  // namespace

BENCHMARK(BM_StableSort_Random)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StableSort_Random_KeysOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddSorted_Random)->Unit(benchmark::kMillisecond);
// MinTime(3) runs for at least three seconds, so the ratio sums more iterations.
BENCHMARK(BM_AddSorted_Random_VsKeysOnce)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_StableSort_Ascending)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddSorted_Ascending_Hint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Filter_HandLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Filter_ThreeBlocks)->Unit(benchmark::kMillisecond);
