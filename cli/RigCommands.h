// The rig plan on the command line: --rig PLAN --check, and the plan's part in the
// clone loop (--rig PLAN [--write BASE] --repeat): which row a node gets and what is
// written back. The loop itself is the clone loop's.
#pragma once

#include "cli/Headless.h"
#include "rig/RigPlan.h"

#include <iosfwd>
#include <memory>
#include <string>

// --rig PLAN --check [--json]: every finding of the plan's check, in row order, on
// `err` (warnings too), or as one JSON array on `out`. dxEXIT_OK, or dxEXIT_BAD_INPUT
// when the plan is refused.
int dxRunRigCheck(const dxOptions& options, std::ostream& out, std::ostream& err);

// Loads the plan and the base of `options` and checks the plan as a whole; false
// with the findings written (and the exit code in `rc`) when it is refused.
bool dxOpenRigPlan(const dxOptions& options, dxRigPlan& plan, std::unique_ptr<dxKobli>& base, std::ostream& err,
                   int& rc);

// The plan inside the clone loop.
class dxRigLoop
{
public:
    // Loads and checks the plan (nothing is programmed from a refused plan) and says
    // when a spreadsheet holds it open. dxEXIT_OK, or the exit code with the message written.
    int Open(const dxOptions& options, std::ostream& err, const dxHeadlessHooks& hooks);
    // True once every row has a serial.
    bool Finished() const { return m_Plan.FirstUnassigned() < 0; }
    // Puts the settings of the node's row into `kobli`, which holds what the node
    // reported: its own row by serial, else the first row without one; empty cells keep
    // the base's setting (else the node's). Empty when `kobli` may be programmed, else why not.
    std::string Settle(dxKobli& kobli);
    // The spreadsheet's row number of the row Settle chose.
    std::size_t Row() const { return m_Plan.SheetRow(m_Row); }
    // True when Settle gave the node the row it already had.
    bool Again() const { return m_Again; }
    // Writes serial, mac and status into the row after the node was programmed and
    // verified. Empty, or why the row was not written (a message for standard error).
    std::string Record(const dxKobli& kobli);

private:
    wxString m_Path;
    dxRigPlan m_Plan;
    std::unique_ptr<dxKobli> m_Base;
    std::size_t m_Row = 0;
    bool m_Again = false;
    std::function<std::time_t()> m_Now;
};
