// A plan of dxPLAN_MAX_ROWS nodes (every setting given, static addresses, inputs and
// outputs, a notes column), one iteration = the whole plan:
//   ReadPlan    - the CSV read into cells: the floor;
//   SetEachRow  - the baseline: each row's cells through --set's parsing and the
//                 model's check on one device object, as one --set per node would;
//   CheckPlan   - reading and the whole check (each row from the base, then across rows).
// The check must stay within 100 ms on the reference machine.
#include "cli/HeadlessSettings.h"
#include "device/Kobli.h"
#include "rig/RigPlan.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string MakePlan()
{
    std::string csv = "name,ip,mask,led,port1.mode,port1.protocol,port1.universe,port2.mode,port2.protocol,"
                      "port2.universe,notes,serial,mac,status\r\n";
    for (std::size_t i = 0; i < dxPLAN_MAX_ROWS; ++i)
    {
        const std::string n = std::to_string(i);
        csv += "Node " + n + ",10." + std::to_string(i / 250) + "." + std::to_string(i % 250) + ".1,255.0.0.0,off," +
               "input,sACN," + std::to_string(1 + 2 * i) + ",output,ArtNet," + std::to_string(i % 16) + "." +
               std::to_string(i % 16) + ",\"Truss " + n + ", left\",,,\r\n";
    }
    return csv;
}

const std::string& Plan()
{
    static const std::string plan = MakePlan();
    return plan;
}

void BM_ReadPlan(benchmark::State& state)
{
    for (auto _ : state)
    {
        dxRigPlan plan;
        benchmark::DoNotOptimize(plan.Parse(Plan()));
    }
}

void BM_SetEachRow(benchmark::State& state)
{
    dxRigPlan plan;
    plan.Parse(Plan());
    std::vector<std::vector<std::string>> rows;
    for (std::size_t r = 0; r < plan.RowCount(); ++r)
        rows.push_back(plan.Assignments(r));
    dxKobli kobli;
    for (auto _ : state)
        for (const auto& row : rows)
            benchmark::DoNotOptimize(dxApplySettings(kobli, row));
}

void BM_CheckPlan(benchmark::State& state)
{
    dxKobli base;
    for (auto _ : state)
    {
        dxRigPlan plan;
        plan.Parse(Plan());
        const std::vector<dxPlanMessage> messages = dxCheckPlan(plan, &base);
        if (dxPlanRefused(messages))
            state.SkipWithError("the benchmark's plan was refused");
        benchmark::DoNotOptimize(messages);
    }
}

}  // namespace

BENCHMARK(BM_ReadPlan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetEachRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckPlan)->Unit(benchmark::kMillisecond);
