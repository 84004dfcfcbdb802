// The clone loop (--write FILE --repeat): each node plugged in gets the file's settings with its own
// name, universes and address.
#include "cli/HeadlessSteps.h"

namespace dxHeadless {

std::string PortText(const bxEnumProperty& type, const bxUIntProperty& id)
{
    std::string label = dxToUtf8(type.GetText());
    if (label.empty())
        label = std::to_string(type.GetValue());
    return label + " " + dxUniverseText(type.GetValue(), id.GetValue());
}

// Moves one port's universe up by `step` (counted without wrapping around).
std::string StepUniverse(const char* key, bxUIntProperty& id, unsigned long long step)
{
    const unsigned long long moved = id.GetValue() + step;
    if (moved > dxUNIVERSE_FIELD_MAX)
        return dxBytes(wxString::Format(_("%s: %llu is beyond the largest universe ID, %u"), key, moved,
                                        unsigned(dxUNIVERSE_FIELD_MAX)));
    id.SetValue(static_cast<unsigned>(moved));
    return std::string();
}

// The number of node `index` (0 for the first) of the loop, as --name shows it.
unsigned long long NodeNumber(const dxOptions& options, unsigned index)
{
    return static_cast<unsigned long long>(options.start) + index;
}

// Node number `index` (0 for the first) of the loop: the file's settings with the
// name, universes and address it gets. Empty when the node could take them, else why
// not (nothing of `node` may then be programmed).
std::string PlanNode(dxKobli& node, const dxKobli& planned, const dxOptions& options, unsigned index)
{
    node.CopyFrom(const_cast<dxKobli*>(&planned));
    if (options.hasNameTemplate)
    {
        // Counted without wrapping around: past the last number a name would start at 0 again.
        if (NodeNumber(options, index) > 0xFFFFFFFFull)
            return dxBytes(wxString::Format(_("name: node number %llu is beyond the largest, %u"),
                                            NodeNumber(options, index), 0xFFFFFFFFu));
        const std::string error =
            dxApplySettings(node, {"name=" + dxNumberedName(options.nameTemplate, options.start + index)}, false);
        if (!error.empty())
            return error;
    }
    const unsigned long long step = static_cast<unsigned long long>(options.universeStep) * index;
    for (unsigned port = 0; port < dxKOBLI_PORTS; ++port)
    {
        const dxSettingInfo& universe = dxPortRow(port, dxValueForm::Universe);
        const std::string error =
            StepUniverse(universe.key, *static_cast<bxUIntProperty*>(universe.property(node)), step);
        if (!error.empty())
            return error;
    }
    if (options.hasIpStep && !dxIsDynamicAddress(node.m_IpAddress.GetValue(), node.m_SubnetMask.GetValue()))
    {
        const std::uint32_t ip = dxIpFromString(node.m_IpAddress.GetValue());
        const std::uint32_t mask = dxIpFromString(node.m_SubnetMask.GetValue());
        const unsigned long long moved = ip + static_cast<unsigned long long>(options.ipStep) * index;
        const std::uint32_t address = static_cast<std::uint32_t>(moved);
        if (moved > 0xFFFFFFFFull || (address & mask) != (ip & mask) || (address & ~mask) == 0 ||
            (address & ~mask) == ~mask)
            return dxBytes(wxString::Format(
                _("ip: %s moved up by %llu leaves the network of mask %s or hits its network or broadcast address"),
                node.m_IpAddress.GetValue(), static_cast<unsigned long long>(options.ipStep) * index,
                node.m_SubnetMask.GetValue()));
        node.m_IpAddress.SetValue(dxIpToString(address));
    }
    return dxProblemList(dxCheckSettings(node));
}

// The loop's plan, read and checked once before the first node: editing the file
// during the run changes nothing. dxEXIT_OK, or the exit code after saying why not.
int PlanLoop(dxKobli& planned, const dxOptions& options, std::ostream& err)
{
    if (const int rc = LoadFile(planned, options, err))
        return rc;
    const std::string error = dxApplySettings(planned, options.settings);
    if (!error.empty())
    {
        Say(err, dxFromBytes(dxNothingProgrammed(error)));
        return dxEXIT_BAD_INPUT;
    }
    if (!dxIsDynamicAddress(planned.m_IpAddress.GetValue(), planned.m_SubnetMask.GetValue()) && !options.hasIpStep &&
        !options.sameIp)
    {
        Say(err, wxString::Format(_("the settings give every node the static address %s; use --ip-step N to move it "
                                    "up per node, or --same-ip if every node is to have it; nothing was programmed"),
                                  planned.m_IpAddress.GetValue()));
        return dxEXIT_BAD_INPUT;
    }
    // With a known number of nodes each is checked before the first is programmed.
    for (unsigned i = 0; i < options.count; ++i)
    {
        dxKobli node;
        const std::string nodeError = PlanNode(node, planned, options, i);
        if (!nodeError.empty())
        {
            Say(err, wxString::Format(_("node %llu: %s"), NodeNumber(options, i),
                                      dxFromBytes(dxNothingProgrammed(nodeError))));
            return dxEXIT_BAD_INPUT;
        }
    }
    return dxEXIT_OK;
}

// What the loop has done so far.
struct LoopTally
{
    unsigned done = 0, failed = 0, skipped = 0;
    std::set<unsigned> serials;  // programmed in this run
    int rc = dxEXIT_OK;
    bool stopped = false;
    bool outputLost = false;
    bool timedOut = false;
};

// The node plugged in now: connected, locked and read, then given its plan unless it
// cannot be read or was programmed already in this run; one line on `out` says which.
// False when the loop ends here (the user stopped, or the settings would be refused
// for every further node). Its link, and the lock, are let go on return.
bool ProgramPluggedNode(const dxKobli& planned, const dxOptions& options, std::ostream& out, std::ostream& err,
                        const dxHeadlessHooks& hooks, LoopTally& tally)
{
    dxKobli kobli;
    const dxConnectStep opened = kobli.Connect();
    const dxHidLock lock =
        kobli.IsConnected() ? kobli.GetHid().Lock(hooks.lockWaitMs, hooks.pause, hooks.pollMs) : dxHidLock::Failed;
    if (kobli.IsConnected() && lock == dxHidLock::Taken && !kobli.ReadFromDevice())
        kobli.m_State = dxKOBLI_NO_NODE;
    if (hooks.interrupted())
    {
        tally.stopped = true;
        return false;
    }
    if (!kobli.IsConnected() || lock != dxHidLock::Taken)
    {
        ++tally.failed;
        out << "serial ?  failed: "
            << dxBytes(kobli.IsConnected() && lock == dxHidLock::Busy ? _("busy: another program is using it")
                       : opened != dxConnectStep::NoNode              ? _("cannot be read")
                       : kobli.m_State == dxKOBLI_NOT_ACCESSIBLE      ? OpenFailureText(kobli.GetOpenError(), false)
                                                                      : _("went away"))
            << std::endl;
        tally.outputLost = !out;
        return true;
    }
    if (tally.serials.count(kobli.m_SerialNumber) != 0)
    {
        ++tally.skipped;
        out << "serial " << kobli.m_SerialNumber << "  skipped: " << dxBytes(_("already programmed in this run"))
            << std::endl;
        tally.outputLost = !out;
        return true;
    }
    const unsigned long long number = NodeNumber(options, tally.done);
    dxKobli wanted;
    const std::string error = PlanNode(wanted, planned, options, tally.done);
    if (!error.empty())
    {
        // The same settings would be refused for every further node.
        Say(err, wxString::Format(_("node %llu: %s"), number, dxFromBytes(dxNothingProgrammed(error))));
        tally.rc = dxEXIT_BAD_INPUT;
        return false;
    }
    kobli.CopyFrom(&wanted);
    const unsigned serial = kobli.m_SerialNumber;
    const std::string name = dxShown(dxToUtf8(kobli.m_DeviceName.GetValue()));
    std::string ports;
    for (unsigned port = 0; port < dxKOBLI_PORTS; ++port)
    {
        const dxSettingInfo& universe = dxPortRow(port, dxValueForm::Universe);
        const std::string key = universe.key;
        ports += "  " + key.substr(0, key.find('.')) + " " +
                 PortText(*static_cast<bxEnumProperty*>(dxProtocolRowOf(universe).property(kobli)),
                          *static_cast<bxUIntProperty*>(universe.property(kobli)));
    }
    const dxProgramResult result = kobli.ProgramAndVerify();
    const std::string failure = dxProgramFailure(result);
    out << "serial " << serial << "  name \"" << name << "\"" << ports << "  "
        << (failure.empty() ? "ok" : "failed: " + failure) << std::endl;
    tally.outputLost = !out;
    if (failure.empty())
    {
        ++tally.done;
        tally.serials.insert(serial);
        return true;
    }
    if (dxProgramExitCode(result) == dxEXIT_BAD_INPUT)
    {
        tally.rc = dxEXIT_BAD_INPUT;  // the next node would be refused the same way
        return false;
    }
    ++tally.failed;
    return true;
}

// The loop's exit code once it has ended, with the word a short count deserves.
int LoopExitCode(const LoopTally& tally, const dxOptions& options, std::ostream& err, const dxHeadlessHooks& hooks)
{
    if (tally.stopped)
        return StopCode(hooks);
    // The more serious outcome counts: a node that failed before one that never came.
    int rc = tally.rc;
    if (rc == dxEXIT_OK && tally.failed != 0)
        rc = dxEXIT_PROGRAM;
    if (options.count != 0 && tally.done < options.count && !tally.outputLost && rc != dxEXIT_BAD_INPUT)
    {
        Say(err, wxString::Format(wxPLURAL("only %u of %u node was programmed", "only %u of %u nodes were programmed",
                                           options.count),
                                  tally.done, options.count));
        if (rc == dxEXIT_OK)
            rc = dxEXIT_INCOMPLETE;
    }
    else if (options.count == 0 && tally.timedOut && tally.done == 0 && rc == dxEXIT_OK)
        rc = dxEXIT_NO_NODE;  // the loop ended without a node: no success either
    if (tally.outputLost && rc == dxEXIT_OK)
        rc = dxEXIT_BAD_INPUT;
    return rc;
}

int RunLoop(const dxOptions& options, std::ostream& out, std::ostream& err, const dxHeadlessHooks& hooks)
{
    dxKobli planned;
    if (const int rc = PlanLoop(planned, options, err))
        return rc;
    LoopTally tally;
    Say(err, _("waiting for a Kobli (Ctrl+C ends)"));
    while (options.count == 0 || tally.done < options.count)
    {
        const WaitResult found = WaitFor(NodePresent, options.waitSeconds > 0 ? WaitLimitMs(options) : -1, hooks);
        if (found == WaitResult::Interrupted)
        {
            tally.stopped = true;
            break;
        }
        if (found == WaitResult::TimedOut)
        {
            Say(err, wxString::Format(_("no Kobli appeared within %g s"), options.waitSeconds));
            tally.timedOut = true;
            break;
        }
        if (!ProgramPluggedNode(planned, options, out, err, hooks, tally))
            break;
        if (tally.outputLost)
        {
            // Whoever read the lines is gone (a closed pipe, a full disk): programming
            // more nodes would go unreported. The node at hand is finished.
            Say(err, _("the output could not be written; the loop ends after this node"));
            break;
        }
        if (options.count != 0 && tally.done >= options.count)
            break;
        Say(err, _("unplug the Kobli"));
        err.flush();
        if (WaitFor([] { return !NodePresent(); }, -1, hooks) == WaitResult::Interrupted)
        {
            tally.stopped = true;
            break;
        }
        Say(err, _("waiting for the next Kobli"));
        err.flush();
    }
    out << "done " << tally.done << ", failed " << tally.failed << ", skipped " << tally.skipped << std::endl;
    return LoopExitCode(tally, options, err, hooks);
}

}  // namespace dxHeadless
