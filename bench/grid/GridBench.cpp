#include "PropertyGridBaseClasses/PropertyGrid.h"
#include "device/Kobli.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <sys/resource.h>

#include <memory>
#include <vector>

namespace {

constexpr int kGridTimerId = 6000;

// A shown frame with a grid over `count` device objects, rows already built.
struct Scene
{
    wxFrame* frame;
    bxPropertyGrid* grid;
    std::vector<std::unique_ptr<dxKobli>> objects;

    explicit Scene(int count)
    {
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(500, 700));
        grid = new bxPropertyGrid(frame, wxID_ANY, wxDefaultPosition, wxSize(480, 600));
        frame->Show();
        for (int i = 0; i < count; ++i)
        {
            objects.push_back(std::make_unique<dxKobli>());
            grid->AddObject(objects.back().get());
        }
        Tick();
        for (auto& object : objects)
            object->ResetChanged();
    }
    ~Scene()
    {
        frame->Destroy();
        objects.clear();
        // Lets the frame's delayed destruction and the objects' notices run.
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
    // One timer tick, delivered as the grid's own timer would.
    void Tick()
    {
        wxTimer timer(grid, kGridTimerId);
        wxTimerEvent event(timer);
        grid->ProcessWindowEvent(event);
    }
};

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_BuildGrid(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Scene scene(count);
    for (auto _ : state)
        scene.grid->BuildGrid();
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["per_object"] = benchmark::Counter(static_cast<double>(state.iterations() * count),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BuildGrid)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// One property of one object changed and announced; the grid brings its values up to
// date. Compare with BM_BuildGrid/1000.
void BM_RefreshValuesAfterOneChange(benchmark::State& state)
{
    Scene scene(1000);
    dxKobli& changed = *scene.objects[500];
    bool on = false;
    for (auto _ : state)
    {
        on = !on;
        changed.m_RemoteEnabled.SetValue(on);
        changed.SetPropertyChanged(true, nullptr);
        scene.grid->RefreshValues();
    }
}
BENCHMARK(BM_RefreshValuesAfterOneChange)->Unit(benchmark::kMicrosecond);

// The 100 ms tick with nothing changed; 0 objects is the baseline.
void BM_IdleTick(benchmark::State& state)
{
    Scene scene(static_cast<int>(state.range(0)));
    for (auto _ : state)
        scene.Tick();
}
BENCHMARK(BM_IdleTick)->Arg(0)->Arg(1000)->Unit(benchmark::kNanosecond);

// The real event loop for two seconds with the grid's timer running over 1000
// unchanged objects (or none or one, the baselines): CPU time as a share of one core.
void BM_IdleLoop(benchmark::State& state)
{
    Scene scene(static_cast<int>(state.range(0)));
    auto runFor = [](int ms) {
        wxGUIEventLoop loop;
        wxTimer stop;
        stop.Bind(wxEVT_TIMER, [&loop](wxTimerEvent&) { loop.Exit(); });
        stop.StartOnce(ms);
        loop.Run();
    };
    runFor(500);  // first paint and layout are not idle cost
    double share = 0;
    for (auto _ : state)
    {
        const double before = CpuSeconds();
        runFor(2000);
        share = (CpuSeconds() - before) / 2.0;
    }
    state.counters["core_percent"] = share * 100.0;
}
BENCHMARK(BM_IdleLoop)->Arg(0)->Arg(1)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
