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
    for (const std::string& error : {StepUniverse("port1.universe", node.m_Port1UniverseId, step),
                                     StepUniverse("port2.universe", node.m_Port2UniverseId, step)})
        if (!error.empty())
            return error;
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

int RunLoop(const dxOptions& options, std::ostream& out, std::ostream& err, const dxHeadlessHooks& hooks)
{
    // The file is read and checked once: editing it during the run changes nothing.
    dxKobli planned;
    if (const int rc = LoadFile(planned, options, err))
        return rc;
    {
        const std::string error = dxApplySettings(planned, options.settings);
        if (!error.empty())
        {
            Say(err, dxFromBytes(dxNothingProgrammed(error)));
            return dxEXIT_BAD_INPUT;
        }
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
        const std::string error = PlanNode(node, planned, options, i);
        if (!error.empty())
        {
            Say(err,
                wxString::Format(_("node %llu: %s"), NodeNumber(options, i), dxFromBytes(dxNothingProgrammed(error))));
            return dxEXIT_BAD_INPUT;
        }
    }

    unsigned done = 0, failed = 0, skipped = 0;
    std::set<unsigned> serials;  // programmed in this run
    int rc = dxEXIT_OK;
    bool stopped = false;
    bool outputLost = false;
    bool timedOut = false;
    Say(err, _("waiting for a Kobli (Ctrl+C ends)"));
    while (options.count == 0 || done < options.count)
    {
        const WaitResult found = WaitFor(NodePresent, options.waitSeconds > 0 ? WaitLimitMs(options) : -1, hooks);
        if (found == WaitResult::Interrupted)
        {
            stopped = true;
            break;
        }
        if (found == WaitResult::TimedOut)
        {
            Say(err, wxString::Format(_("no Kobli appeared within %g s"), options.waitSeconds));
            timedOut = true;
            break;
        }
        {
            dxKobli kobli;
            const dxConnectStep opened = kobli.Connect();
            const dxHidLock lock = kobli.IsConnected()
                                       ? kobli.GetHid().Lock(hooks.lockWaitMs, hooks.pause, hooks.pollMs)
                                       : dxHidLock::Failed;
            if (kobli.IsConnected() && lock == dxHidLock::Taken && !kobli.ReadFromDevice())
                kobli.m_State = dxKOBLI_NO_NODE;
            if (hooks.interrupted())
            {
                stopped = true;
                break;
            }
            if (!kobli.IsConnected() || lock != dxHidLock::Taken)
            {
                ++failed;
                out << "serial ?  failed: "
                    << dxBytes(kobli.IsConnected() && lock == dxHidLock::Busy ? _("busy: another program is using it")
                               : opened != dxConnectStep::NoNode              ? _("cannot be read")
                               : kobli.m_State == dxKOBLI_NOT_ACCESSIBLE ? OpenFailureText(kobli.GetOpenError(), false)
                                                                         : _("went away"))
                    << std::endl;
                outputLost = !out;
            }
            else if (serials.count(kobli.m_SerialNumber) != 0)
            {
                ++skipped;
                out << "serial " << kobli.m_SerialNumber
                    << "  skipped: " << dxBytes(_("already programmed in this run")) << std::endl;
                outputLost = !out;
            }
            else
            {
                const unsigned long long number = NodeNumber(options, done);
                dxKobli wanted;
                const std::string error = PlanNode(wanted, planned, options, done);
                if (!error.empty())
                {
                    // The same settings would be refused for every further node.
                    Say(err, wxString::Format(_("node %llu: %s"), number, dxFromBytes(dxNothingProgrammed(error))));
                    rc = dxEXIT_BAD_INPUT;
                    break;
                }
                kobli.CopyFrom(&wanted);
                const unsigned serial = kobli.m_SerialNumber;
                const std::string name = dxShown(dxToUtf8(kobli.m_DeviceName.GetValue()));
                const std::string port1 = PortText(kobli.m_Port1UniverseType, kobli.m_Port1UniverseId);
                const std::string port2 = PortText(kobli.m_Port2UniverseType, kobli.m_Port2UniverseId);
                const dxProgramResult result = kobli.ProgramAndVerify();
                const std::string failure = dxProgramFailure(result);
                out << "serial " << serial << "  name \"" << name << "\"  port1 " << port1 << "  port2 " << port2
                    << "  " << (failure.empty() ? "ok" : "failed: " + failure) << std::endl;
                outputLost = !out;
                if (failure.empty())
                {
                    ++done;
                    serials.insert(serial);
                }
                else if (dxProgramExitCode(result) == dxEXIT_BAD_INPUT)
                {
                    rc = dxEXIT_BAD_INPUT;  // the next node would be refused the same way
                    break;
                }
                else
                    ++failed;
            }
        }  // the link (and its lock) is closed here, before waiting for the node to go
        if (outputLost)
        {
            // Whoever read the lines is gone (a closed pipe, a full disk): programming
            // more nodes would go unreported. The node at hand is finished.
            Say(err, _("the output could not be written; the loop ends after this node"));
            break;
        }
        if (options.count != 0 && done >= options.count)
            break;
        Say(err, _("unplug the Kobli"));
        err.flush();
        if (WaitFor([] { return !NodePresent(); }, -1, hooks) == WaitResult::Interrupted)
        {
            stopped = true;
            break;
        }
        Say(err, _("waiting for the next Kobli"));
        err.flush();
    }
    out << "done " << done << ", failed " << failed << ", skipped " << skipped << std::endl;
    if (stopped)
        return StopCode(hooks);
    // The more serious outcome counts: a node that failed before one that never came.
    if (rc == dxEXIT_OK && failed != 0)
        rc = dxEXIT_PROGRAM;
    if (options.count != 0 && done < options.count && !outputLost && rc != dxEXIT_BAD_INPUT)
    {
        Say(err, wxString::Format(wxPLURAL("only %u of %u node was programmed", "only %u of %u nodes were programmed",
                                           options.count),
                                  done, options.count));
        if (rc == dxEXIT_OK)
            rc = dxEXIT_INCOMPLETE;
    }
    else if (options.count == 0 && timedOut && done == 0 && rc == dxEXIT_OK)
        rc = dxEXIT_NO_NODE;  // the loop ended without a node: no success either
    if (outputLost && rc == dxEXIT_OK)
        rc = dxEXIT_BAD_INPUT;
    return rc;
}

}  // namespace dxHeadless
