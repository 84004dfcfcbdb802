// How fast the wizard sees a node come and go, through a file-backed simulated node
// (the node of --simulate=PATH): with the device watch, against the one-second tick
// alone in the same run. Each repetition is one appearance (or removal), placed at
// an evenly spread moment of the tick; median and max are over the repetitions.
//
// IdleCpu: the wizard open on the system's own binding with no node, for
// KOBLI_IDLE_SECONDS (default 60) seconds; counter cpu_percent is the process's CPU
// time over that wall time, with the watch and without it.
#include "simulation/KobliSimulation.h"
#include "device/Kobli.h"
#include "wizard/DetectPanel.h"
#include "wizard/KobliSetup.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/stattext.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

namespace {
using Clock = std::chrono::steady_clock;

constexpr int kAppearances = 24;
constexpr int kTickMs = 1000;
const wxString kNotFound = "I cannot find my Kobli.. :(";

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Runs the event loop as the program's own loop does (dispatch, then idle work)
// until `done` holds or `timeoutMs` passes; waits in the loop, never spins.
bool RunUntil(const std::function<bool()>& done, double timeoutMs)
{
    const Clock::time_point start = Clock::now();
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    while (!done())
    {
        const double left = timeoutMs - Ms(Clock::now() - start);
        if (left <= 0)
            return false;
        loop->DispatchTimeout(static_cast<unsigned long>(left) + 1);
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
    return true;
}

void RunFor(double ms)
{
    RunUntil([] { return false; }, ms);
}

// The node's 64 bytes: factory settings.
std::string NodeBytes()
{
    unsigned char block[64];
    dxKobliSimulation::FactoryBlock(block);
    return std::string(reinterpret_cast<const char*>(block), sizeof block);
}

// One main window on a file-backed node in a fresh folder.
class Rig
{
public:
    explicit Rig(bool watch)
    {
        char folder[] = "/tmp/kobli-bench-XXXXXX";
        m_Folder = ::mkdtemp(folder) ? folder : "/tmp";
        m_Path = m_Folder + "/node.bin";
        m_Simulation = std::make_unique<dxKobliSimulation>(wxString(m_Path));
        dxHidPlatform::SetDefault(m_Simulation.get());
        created = Clock::now();  // the window's tick starts with it
        m_Frame = new dxKobliSetup(nullptr, wxID_ANY, "Kobli Setup");
        m_Frame->Show();
        if (!watch)
            m_Frame->SetDeviceWatch(nullptr);
        watching = m_Frame->HasDeviceWatch();
        m_Detect = dynamic_cast<dxDetectPanel*>(m_Frame->GetCurrentPage());
    }
    ~Rig()
    {
        m_Frame->Destroy();
        RunUntil([] { return wxTopLevelWindows.empty(); }, 2000);
        dxHidPlatform::SetDefault(nullptr);
        ::unlink(m_Path.c_str());
        ::rmdir(m_Folder.c_str());
    }

    // Placed in one step, as a device node appears.
    void Plug()
    {
        const std::string temp = m_Path + ".new";
        std::ofstream(temp, std::ios::binary) << NodeBytes();
        std::rename(temp.c_str(), m_Path.c_str());
    }
    void Unplug() { ::unlink(m_Path.c_str()); }

    bool Shown() const { return m_Detect->GetTitleText()->GetLabel() != kNotFound; }
    bool LabelIsExit() const { return m_Frame->GetProgramButton()->GetLabel() == "Exit"; }

    Clock::time_point created;
    bool watching = false;

private:
    std::string m_Folder, m_Path;
    std::unique_ptr<dxKobliSimulation> m_Simulation;
    dxKobliSetup* m_Frame = nullptr;
    dxDetectPanel* m_Detect = nullptr;
};

// The moment of the tick at which repetition `round` acts.
double Offset(int round)
{
    return double((round * kTickMs) / kAppearances % kTickMs);
}

void NodeAppears(benchmark::State& state)
{
    static int rounds[2] = {0, 0};
    const bool watch = state.range(0) != 0;
    for (auto _ : state)
    {
        Rig rig(watch);
        RunFor(Offset(rounds[watch]++) + kTickMs - Ms(Clock::now() - rig.created));
        const Clock::time_point plugged = Clock::now();
        rig.Plug();
        if (!RunUntil([&] { return rig.Shown(); }, 3 * kTickMs))
            state.SkipWithError("the Detect page never showed the node");
        state.SetIterationTime(Ms(Clock::now() - plugged) / 1000.0);
        state.counters["watching"] = rig.watching;
    }
}

void NodeUnplugged(benchmark::State& state)
{
    static int rounds[2] = {0, 0};
    const bool watch = state.range(0) != 0;
    for (auto _ : state)
    {
        Rig rig(watch);
        rig.Plug();
        if (!RunUntil([&] { return !rig.LabelIsExit(); }, 3 * kTickMs))
            state.SkipWithError("the node was never connected");
        RunFor(Offset(rounds[watch]++));
        const Clock::time_point unplugged = Clock::now();
        rig.Unplug();
        if (!RunUntil([&] { return rig.LabelIsExit(); }, 3 * kTickMs))
            state.SkipWithError("the action button never turned back to Exit");
        state.SetIterationTime(Ms(Clock::now() - unplugged) / 1000.0);
        state.counters["watching"] = rig.watching;
    }
}

double CpuSeconds()
{
    rusage usage;
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void IdleCpu(benchmark::State& state)
{
    const bool watch = state.range(0) != 0;
    const char* env = std::getenv("KOBLI_IDLE_SECONDS");
    const double seconds = env ? std::max(1.0, std::atof(env)) : 60.0;
    for (auto _ : state)
    {
        dxHidPlatform::SetDefault(nullptr);  // the system's own binding, no node
        auto* frame = new dxKobliSetup(nullptr, wxID_ANY, "Kobli Setup");
        frame->Show();
        if (!watch)
            frame->SetDeviceWatch(nullptr);
        state.counters["watching"] = frame->HasDeviceWatch();
        RunFor(1000);  // past start-up work
        const double cpuBefore = CpuSeconds();
        const Clock::time_point start = Clock::now();
        RunFor(seconds * 1000);
        const double wall = Ms(Clock::now() - start) / 1000.0;
        state.counters["cpu_percent"] = (CpuSeconds() - cpuBefore) / wall * 100.0;
        state.SetIterationTime(wall);
        frame->Destroy();
        RunUntil([] { return wxTopLevelWindows.empty(); }, 2000);
    }
}

double Max(const std::vector<double>& v)
{
    return *std::max_element(v.begin(), v.end());
}
}  // namespace

BENCHMARK(NodeAppears)
    ->ArgName("watch")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->Repetitions(kAppearances)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("max", Max)
    ->ReportAggregatesOnly(true);
BENCHMARK(NodeUnplugged)
    ->ArgName("watch")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->Repetitions(kAppearances)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("max", Max)
    ->ReportAggregatesOnly(true);
BENCHMARK(IdleCpu)->ArgName("watch")->Arg(1)->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
