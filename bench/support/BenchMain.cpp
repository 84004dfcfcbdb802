// main() of every benchmark: runs Google Benchmark from inside a wxApp's event loop,
// so benchmarks may create windows (run them with scripts/with-display.sh).
#include <benchmark/benchmark.h>

#include <wx/app.h>

namespace {
class BenchApp : public wxApp
{
public:
    bool OnInit() override
    {
        SetExitOnFrameDelete(false);
        CallAfter([this] {
            benchmark::RunSpecifiedBenchmarks();
            benchmark::Shutdown();
            ExitMainLoop();
        });
        return true;
    }
};
}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    wxApp::SetInstance(new BenchApp);
    return wxEntry(argc, argv);
}
