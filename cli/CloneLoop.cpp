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

// The loop's line for a node, or (with a rig plan) its row's, as text or JSON.
void NodeLine(std::ostream& out, const dxRigLoop* rig, const dxOptions& options, unsigned serial, dxKobli& kobli,
              const std::string& failure)
{
    // The name comes from the node or the plan: JSON escapes it itself, a line shows it safely.
    const std::string name = dxToUtf8(kobli.m_DeviceName.GetValue());
    const std::string address = dxIsDynamicAddress(kobli.m_IpAddress.GetValue(), kobli.m_SubnetMask.GetValue())
                                    ? std::string("dynamic")
                                    : dxToUtf8(kobli.m_IpAddress.GetValue());
    std::vector<std::pair<std::string, std::string>> ports;  // ("port1", "Art-Net 0.0.1"), ...
    for (unsigned port = 0; port < dxKOBLI_PORTS; ++port)
    {
        const dxSettingInfo& universe = dxPortRow(port, dxValueForm::Universe);
        const std::string key = universe.key;
        ports.emplace_back(key.substr(0, key.find('.')),
                           PortText(*static_cast<bxEnumProperty*>(dxProtocolRowOf(universe).property(kobli)),
                                    *static_cast<bxUIntProperty*>(universe.property(kobli))));
    }
    if (rig && options.json)
    {
        nlohmann::ordered_json j;
        j["row"] = rig->Row();
        j["serial"] = serial;
        j["again"] = rig->Again();
        j["name"] = name;
        j["address"] = address;
        for (const auto& port : ports)
            j[port.first] = port.second;
        j["result"] = failure.empty() ? "ok" : "failed";
        if (!failure.empty())
            j["reason"] = failure;
        out << dxJsonText(j, -1) << std::endl;
        return;
    }
    if (rig)
        out << "row " << rig->Row() << "  ";
    out << "serial " << serial << "  name \"" << dxShown(name) << "\"";
    if (rig)
        out << "  address " << dxShown(address);
    for (const auto& port : ports)
        out << "  " << port.first << " " << port.second;
    out << "  "
        << (failure.empty() ? (rig && rig->Again() ? "ok (programmed again)" : "ok") : "failed: " + dxShown(failure))
        << std::endl;
}

// Opens the node plugged in, takes it for this program alone and reads it. The lock's
// outcome; Failed when no node could be opened.
dxHidLock TakePluggedNode(dxKobli& kobli, dxConnectStep& opened, const dxHeadlessHooks& hooks)
{
    opened = kobli.Connect();
    const dxHidLock lock =
        kobli.IsConnected() ? kobli.GetHid().Lock(hooks.lockWaitMs, hooks.pause, hooks.pollMs) : dxHidLock::Failed;
    if (kobli.IsConnected() && lock == dxHidLock::Taken && !kobli.ReadFromDevice())
        kobli.m_State = dxKOBLI_NO_NODE;
    return lock;
}

// The line of a node that could not be taken or read, counted as failed.
void ReportUnusableNode(const dxKobli& kobli, dxConnectStep opened, dxHidLock lock, const dxRigLoop* rig,
                        const dxOptions& options, std::ostream& out, LoopTally& tally)
{
    ++tally.failed;
    const std::string why =
        dxBytes(kobli.IsConnected() && lock == dxHidLock::Busy ? _("busy: another program is using it")
                : opened != dxConnectStep::NoNode              ? _("cannot be read")
                : kobli.m_State == dxKOBLI_NOT_ACCESSIBLE      ? OpenFailureText(kobli.GetOpenError(), false)
                                                               : _("went away"));
    if (rig && options.json)
        out << dxJsonText(nlohmann::ordered_json{{"serial", nullptr}, {"result", "failed"}, {"reason", why}}, -1)
            << std::endl;
    else
        out << "serial ?  failed: " << why << std::endl;
    tally.outputLost = !out;
}

// Counts what programming the node came to; false when the loop must stop (the plan
// was not written, or the next node would be refused the same way).
bool CountProgrammed(const dxProgramResult& result, const std::string& failure, const std::string& notWritten,
                     unsigned serial, std::ostream& err, LoopTally& tally)
{
    if (failure.empty())
    {
        ++tally.done;
        tally.serials.insert(serial);
        if (!notWritten.empty())
        {
            // The node has its settings, the plan does not say so: stop before the next.
            Say(err, wxString::Format(_("serial %u was programmed, but the plan was not written: %s"), serial,
                                      dxFromBytes(notWritten)));
            tally.rc = dxEXIT_BAD_INPUT;
            return false;
        }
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

// The node plugged in now: connected, locked and read, then given its plan (with a
// rig plan: its row) unless it cannot be read or was programmed already in this run;
// one line on `out` says which. False when the loop ends here (the user stopped, the
// settings would be refused for every further node, or a programmed row could not be
// written back). Its link, and the lock, are let go on return.
bool ProgramPluggedNode(const dxKobli& planned, dxRigLoop* rig, const dxOptions& options, std::ostream& out,
                        std::ostream& err, const dxHeadlessHooks& hooks, LoopTally& tally)
{
    dxKobli kobli;
    dxConnectStep opened = dxConnectStep::NoNode;
    const dxHidLock lock = TakePluggedNode(kobli, opened, hooks);
    if (hooks.interrupted())
    {
        tally.stopped = true;
        return false;
    }
    if (!kobli.IsConnected() || lock != dxHidLock::Taken)
    {
        ReportUnusableNode(kobli, opened, lock, rig, options, out, tally);
        return true;
    }
    // A rig plan says itself which rows are done: its node is programmed again.
    if (!rig && tally.serials.count(kobli.m_SerialNumber) != 0)
    {
        ++tally.skipped;
        out << "serial " << kobli.m_SerialNumber << "  skipped: " << dxBytes(_("already programmed in this run"))
            << std::endl;
        tally.outputLost = !out;
        return true;
    }
    const unsigned long long number = NodeNumber(options, tally.done);
    dxKobli wanted;
    const std::string error = rig ? rig->Settle(kobli) : PlanNode(wanted, planned, options, tally.done);
    if (!error.empty())
    {
        // The same settings would be refused for every further node.
        // The reasons may quote cells of the plan or values of the file.
        const wxString why = dxFromBytes(dxShown(dxNothingProgrammed(error)));
        Say(err, rig ? wxString::Format(_("row %zu: %s"), rig->Row(), why)
                     : wxString::Format(_("node %llu: %s"), number, why));
        tally.rc = dxEXIT_BAD_INPUT;
        return false;
    }
    if (!rig)
        kobli.CopyFrom(&wanted);
    const unsigned serial = kobli.m_SerialNumber;
    const dxProgramResult result = kobli.ProgramAndVerify();
    const std::string failure = dxProgramFailure(result);
    // The row is written before the line says ok: whoever reads the line may read the plan.
    const std::string notWritten = rig && failure.empty() ? rig->Record(kobli) : std::string();
    NodeLine(out, rig, options, serial, kobli, failure);
    tally.outputLost = !out;
    return CountProgrammed(result, failure, notWritten, serial, err, tally);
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
    // A rig plan gives each node its row; the loop is the same.
    std::unique_ptr<dxRigLoop> rig;
    if (options.hasRig)
    {
        rig = std::make_unique<dxRigLoop>();
        if (const int rc = rig->Open(options, err, hooks))
            return rc;
        if (rig->Finished())
        {
            Say(err, _("every row of the plan has a serial already; nothing to program"));
            // Asked for a number of nodes, none of which can be programmed: no success.
            return options.count != 0 ? dxEXIT_INCOMPLETE : dxEXIT_OK;
        }
    }
    dxKobli planned;
    if (const int rc = rig ? int(dxEXIT_OK) : PlanLoop(planned, options, err))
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
        if (!ProgramPluggedNode(planned, rig.get(), options, out, err, hooks, tally))
            break;
        if (tally.outputLost)
        {
            // Whoever read the lines is gone (a closed pipe, a full disk): programming
            // more nodes would go unreported. The node at hand is finished.
            Say(err, _("the output could not be written; the loop ends after this node"));
            break;
        }
        if ((options.count != 0 && tally.done >= options.count) || (rig && rig->Finished()))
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
    if (rig && options.json)
        out << dxJsonText(
                   nlohmann::ordered_json{{"done", tally.done}, {"failed", tally.failed}, {"skipped", tally.skipped}},
                   -1)
            << std::endl;
    else
        out << "done " << tally.done << ", failed " << tally.failed << ", skipped " << tally.skipped << std::endl;
    return LoopExitCode(tally, options, err, hooks);
}

}  // namespace dxHeadless
