// dxHidDevice::Open when none of N present interfaces is the node.
#include "device/HidDevice.h"
#include "simulation/HidSimulated.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {
void OpenWithoutMatch(benchmark::State& state)
{
    dxHidSimulated sim;
    const int count = static_cast<int>(state.range(0));
    // Every added interface reports vendor 0x046d and product 0xc52b, while Open asks for 0x1209
    // and 0x0001, so none of the `count` interfaces is the one asked for.
    for (int i = 0; i < count; ++i)
        sim.Add("\\\\?\\hid#vid_046d&pid_c52b&mi_01#8&" + std::to_string(i) +
                    "&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}",
                0x046d, 0xc52b);
    dxHidDevice link;
    link.SetPlatform(&sim);
    for (auto _ : state)
        benchmark::DoNotOptimize(link.Open(0x1209, 0x0001));
    // With Complexity(oN), the library fits the timings of the 100 and 1000 runs against this N.
    state.SetComplexityN(count);
}
BENCHMARK(OpenWithoutMatch)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);
}  // namespace
