// What the command line adds to the node exchanges. Every benchmark handles
// NODES nodes per iteration (a time per iteration / NODES is the time per node) on the same file-backed simulated node,
// plugging and unplugging them the same way, so the harness costs the same everywhere:
//   BareExchanges  - connect and read, program, read back: the floor;
//   CloneLoop      - the same nodes through --write FILE --repeat;
//   WriteCommand   - one --write per node (load, check, read, program, verify).
// The loop's waits are driven by its pause hook, which plugs or unplugs a node at
// once, so what is measured is the loop's own work, not its polling period.
#include "config/ConfigFile.h"
#include "device/Kobli.h"
#include "device/KobliRecord.h"
#include "simulation/KobliSimulation.h"
#include "cli/Headless.h"

#include <benchmark/benchmark.h>

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <utility>

namespace {

constexpr int NODES = 20;

struct Bench
{
    wxLogNull quiet;  // removing a node file that is already gone is no error here
    wxString dir = wxFileName::CreateTempFileName("kobli-bench-cli");
    wxString node, show;
    dxKobliSimulation simulation;
    unsigned serial = 100;

    Bench() : simulation(Prepare(dir, node, show))
    {
        dxHidPlatform::SetDefault(&simulation);
        Plug();
        dxKobli kobli;
        kobli.Connect();
        kobli.m_DeviceName.SetValue("Show");
        kobli.m_Port1UniverseType.SetValue(dxUNIVERSE_SACN);
        kobli.m_Port1UniverseId.SetValue(5);
        dxSaveConfiguration(kobli, show);
        Unplug();
    }
    ~Bench()
    {
        dxHidPlatform::SetDefault(nullptr);
        wxRemoveFile(node);
        wxRemoveFile(show);
        wxRmdir(dir);
    }

    static wxString Prepare(wxString& dir, wxString& node, wxString& show)
    {
        wxRemoveFile(dir);
        wxMkdir(dir);
        node = dir + "/node.bin";
        show = dir + "/show.kob";
        return node;
    }

    // A new node with the next serial, written in one step.
    void Plug()
    {
        unsigned char block[dxKOBLI_REPORT_DATA_SIZE];
        dxKobliSimulation::FactoryBlock(block);
        ++serial;
        block[42] = static_cast<unsigned char>(serial & 0xFF);
        block[43] = static_cast<unsigned char>(serial >> 8);
        const wxString temp = node + ".new";
        wxFFile f(temp, "wb");
        f.Write(block, sizeof block);
        f.Close();
        wxRenameFile(temp, node, true);
    }
    void Unplug() { wxRemoveFile(node); }
    bool Present() const { return wxFileExists(node); }
};

// --write of the show file; the waits of the command pass at once.
dxOptions WriteOptions(const Bench& b)
{
    dxOptions options;
    options.command = dxCommand::Write;
    options.file = std::string(b.show.utf8_str());
    return options;
}

dxHeadlessHooks Hooks(std::function<bool(int)> pause)
{
    dxHeadlessHooks hooks;
    hooks.interrupted = [] { return false; };
    hooks.pause = std::move(pause);
    return hooks;
}

void BareExchanges(benchmark::State& state)
{
    Bench b;
    for (auto _ : state)
        for (int i = 0; i < NODES; ++i)
        {
            b.Plug();
            dxKobli kobli;
            kobli.Connect();
            kobli.m_DeviceName.SetValue("Show");
            bool ok = kobli.IsConnected() && kobli.Program() && kobli.ReadFromDevice();
            benchmark::DoNotOptimize(ok);
            b.Unplug();
        }
}

void CloneLoop(benchmark::State& state)
{
    Bench b;
    dxOptions options = WriteOptions(b);
    options.repeat = true;
    options.count = NODES;
    options.hasNameTemplate = true;
    options.nameTemplate = "Stage %n";
    options.universeStep = 1;
    const dxHeadlessHooks hooks = Hooks([&b](int) {
        if (b.Present())
            b.Unplug();
        else
            b.Plug();
        return true;
    });
    for (auto _ : state)
    {
        std::ostringstream out, err;
        const int rc = dxRunHeadless(options, out, err, hooks);
        if (rc != 0)
            state.SkipWithError(("loop failed: " + out.str() + err.str()).c_str());
        b.Unplug();
    }
}

void WriteCommand(benchmark::State& state)
{
    Bench b;
    const dxOptions options = WriteOptions(b);
    const dxHeadlessHooks hooks = Hooks([](int) { return true; });
    for (auto _ : state)
        for (int i = 0; i < NODES; ++i)
        {
            b.Plug();
            std::ostringstream out, err;
            if (dxRunHeadless(options, out, err, hooks) != 0)
                state.SkipWithError(("write failed: " + err.str()).c_str());
            b.Unplug();
        }
}

}  // namespace

// Wall time: the exchanges wait on the file system (the node's file is synced).
BENCHMARK(BareExchanges)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CloneLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WriteCommand)->Unit(benchmark::kMillisecond)->UseRealTime();
