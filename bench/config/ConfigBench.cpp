/*
 * Times saving and loading a default device configuration two ways: with the toolkit's plain calls
 * and with the program's own save and load. BM_SavePlain pairs with BM_SaveSafely and
 * BM_LoadPlainParse with BM_LoadChecked, so each pair shows what the program adds. The files live
 * in the system temporary folder and are removed when each benchmark ends.
 */
#include "config/ConfigFile.h"
#include "device/Kobli.h"

#include <benchmark/benchmark.h>

#include <wx/filename.h>
#include <wx/xml/xml.h>

namespace {

wxString Scratch(const char* name)
{
    // The name is appended as given, so both load benchmarks use the same file, each writing it
    // before its loop.
    return wxFileName::GetTempDir() + "/kobli-bench-" + name;
}

// Baseline: the toolkit writes the document straight over the target.
void BM_SavePlain(benchmark::State& state)
{
    dxKobli kobli;
    const wxString path = Scratch("plain.kob");
    for (auto _ : state)
    {
        wxXmlDocument doc;
        // The tree is rebuilt every iteration, so the measured time covers building it as well as
        // writing it.
        auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "KobliConfig");
        root->AddAttribute("version", "1.0");
        doc.SetRoot(root);
        kobli.SaveToXml(root);
        benchmark::DoNotOptimize(doc.Save(path, 2));
    }
    wxRemoveFile(path);
}

// The program's save: a new file beside the target, flushed to the disk, renamed over it.
void BM_SaveSafely(benchmark::State& state)
{
    dxKobli kobli;
    const wxString path = Scratch("safe.kob");
    for (auto _ : state)
        benchmark::DoNotOptimize(dxSaveConfiguration(kobli, path).Ok());
    wxRemoveFile(path);
}

void BM_LoadPlainParse(benchmark::State& state)
{
    dxKobli kobli;
    const wxString path = Scratch("load.kob");
    // Written once before the loop, so each iteration only reads and parses, and the parsed
    // document is discarded.
    dxSaveConfiguration(kobli, path);
    for (auto _ : state)
    {
        wxXmlDocument doc;
        benchmark::DoNotOptimize(doc.Load(path));
    }
    wxRemoveFile(path);
}

void BM_LoadChecked(benchmark::State& state)
{
    dxKobli kobli;
    const wxString path = Scratch("load.kob");
    // Each iteration loads the file into the same device object, so the time includes applying the
    // values as well as parsing.
    dxSaveConfiguration(kobli, path);
    for (auto _ : state)
        benchmark::DoNotOptimize(dxLoadConfiguration(kobli, path).Ok());
    wxRemoveFile(path);
}

}  // namespace

BENCHMARK(BM_SavePlain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveSafely)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadPlainParse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadChecked)->Unit(benchmark::kMicrosecond);
