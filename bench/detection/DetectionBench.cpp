// Appearance of a node -> Detect page showing it, with the real timers of the main
// window (1000 ms) and of the page (100 ms). Each iteration plugs the node in at
// another moment of the one-second tick; the reported time is the manual time from
// the plug-in to the page's new text. Expect about 0.6 s for the whole path (half a
// tick plus the page) and about 50 ms for the page alone, each below its bound
// (1.1 s and 0.1 s).
#include "device/DeviceIds.h"
#include "device/HidSimulated.h"
#include "device/Kobli.h"
#include "wizard/DetectPanel.h"
#include "wizard/KobliSetup.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/stattext.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <functional>
#include <memory>

namespace {

const char* const NOT_FOUND = "I cannot find my Kobli.. :(";

void RunEventsUntil(const std::function<bool()>& done, long timeoutMs)
{
    wxStopWatch watch;
    while (!done() && watch.Time() < timeoutMs)
    {
        wxTheApp->ProcessPendingEvents();
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
            loop->YieldFor(wxEVT_CATEGORY_ALL);
        wxTheApp->ProcessIdle();
        wxMilliSleep(1);
    }
}

void Appearance(benchmark::State& state, bool stepAtOnce)
{
    dxHidSimulated sim;
    dxHidPlatform::SetDefault(&sim);
    auto node = std::make_shared<dxHidMemoryNode>();
    dxKobliConfig config;
    config.SetName("Bench");
    config.Encode(node->block.data());
    auto* frame = new dxKobliSetup(nullptr, wxID_ANY, "Kobli Setup");
    frame->Show();
    auto* detect = dynamic_cast<dxDetectPanel*>(frame->GetCurrentPage());
    const auto shown = [detect] { return detect->GetTitleText()->GetLabel() != NOT_FOUND; };
    int i = 0;
    for (auto _ : state)
    {
        // Spread the moments of appearance over the one-second tick.
        RunEventsUntil([] { return false; }, (i++ * 50) % 1000);
        wxStopWatch watch;
        auto iface = sim.Add("sim:kobli", dxKOBLI_VENDOR_ID, dxKOBLI_PRODUCT_ID, node);
        if (stepAtOnce)
            frame->RunConnectionStep();
        RunEventsUntil(shown, 5000);
        state.SetIterationTime(watch.Time() / 1000.0);
        if (!shown())
            state.SkipWithError("the Detect page did not show the node within 5 s");
        // Take it away again: unplug and let an exchange fail.
        sim.Unplug(iface);
        g_Kobli->Program();
        RunEventsUntil([&] { return !shown(); }, 5000);
    }
    frame->Destroy();
    RunEventsUntil([] { return false; }, 50);  // lets the window die
    dxHidPlatform::SetDefault(nullptr);
}

void ThroughBothTimers(benchmark::State& state) { Appearance(state, false); }
void PageTimerAlone(benchmark::State& state) { Appearance(state, true); }

BENCHMARK(ThroughBothTimers)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(PageTimerAlone)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
