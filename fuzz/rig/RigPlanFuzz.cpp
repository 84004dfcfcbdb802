// Reads arbitrary bytes as a rig plan. A refusal must say why; a plan must check
// without harm, and filling its first row must give a file that reads back with
// every other cell as it was and the filled cells as written.
#include "device/Kobli.h"
#include "fuzz/support/FuzzInit.h"
#include "rig/RigPlan.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
bool HasLongLine(const std::string& bytes)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i <= bytes.size(); ++i)
        if (i == bytes.size() || bytes[i] == '\n')
        {
            if (i - start >= dxPLAN_MAX_LINE)
                return true;
            start = i + 1;
        }
    return false;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    dxFuzzInit();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    dxRigPlan plan;
    wxString why;
    if (!plan.Parse(bytes, &why))
    {
        if (why.empty() || plan.RowCount() != 0)
            std::abort();  // refused without a reason, or half read
        return 0;
    }
    if (plan.RowCount() <= 64)
        dxCheckPlan(plan, nullptr);
    if (plan.RowCount() == 0)
        return 0;

    const dxPlanFill fill{4711, {2, 0, 0, 0, 0x12, 0x67}, "programmed 2026-12-17 10:31"};
    const std::string filled = plan.Filled(0, fill);
    dxRigPlan again;
    if (!again.Parse(filled))
    {
        if (!HasLongLine(filled))
            std::abort();  // the program's own write made the plan unreadable
        return 0;
    }
    if (again.RowCount() != plan.RowCount() || again.Value(0, dxPLAN_SERIAL) != "4711" ||
        again.Value(0, dxPLAN_STATUS) != fill.status)
        std::abort();
    for (std::size_t r = 0; r < plan.RowCount(); ++r)
        for (std::size_t c = 0; c < plan.ColumnCount(); ++c)
        {
            const std::string& key = plan.ColumnKey(c);
            const bool filledCell = r == 0 && (key == dxPLAN_SERIAL || key == dxPLAN_MAC || key == dxPLAN_STATUS);
            if (!filledCell && again.Cell(r, c) != plan.Cell(r, c))
                std::abort();  // a cell of the user's changed
        }
    return 0;
}
