#include "cli/Headless.h"

#include "Object/SafeFile.h"

#include "config/ConfigFile.h"
#include "device/DeviceIds.h"
#include "device/HidPlatform.h"
#include "device/Kobli.h"
#include "cli/HeadlessSettings.h"
#include "cli/NetworkCommands.h"
#include "Object/Utf8.h"
#include "net/KobliOnNetwork.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>
#include <ostream>
#include <set>
#include <thread>
#include <vector>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

std::string Utf8(const wxString& s)
{
    return std::string(s.utf8_str());
}

// --- Presence and listing -------------------------------------------------------

// Every listed interface with the node's identifiers, each with whether it opens.
std::vector<dxHidMatch> MatchingNodes()
{
    return dxHidDevice().ListMatching(dxKOBLI_VENDOR_ID, dxKOBLI_PRODUCT_ID);
}

bool NodePresent()
{
    return !MatchingNodes().empty();
}

// One message on standard error, after the program's name.
void Say(std::ostream& err, const wxString& message)
{
    err << "kobli-setup: " << dxBytes(message) << '\n';
}

wxString NoSuchSerial(unsigned long serial)
{
    return wxString::Format(_("no Kobli with serial %lu is plugged in (see --list)"), serial);
}

// "permission denied (Permission denied)": the link's reason and the system's own text.
std::string OpenReason(const dxHidOpenError& error)
{
    return dxHidOpenReasonName(error.reason) + (error.text.empty() ? "" : " (" + error.text + ")");
}

// "cannot be opened: permission denied (Permission denied)", the field of --list,
// which stays the same in every language.
std::string OpenFailure(const dxHidOpenError& error)
{
    return "cannot be opened: " + OpenReason(error);
}

// The same as prose in the user's language, with the system's own text after it.
wxString OpenFailureText(const dxHidOpenError& error, bool present)
{
    wxString reason;
    switch (error.reason)
    {
    case dxHID_OPEN_DENIED:
        reason = _("permission denied");
        break;
    case dxHID_OPEN_BUSY:
        reason = _("busy");
        break;
    case dxHID_OPEN_GONE:
        reason = _("gone");
        break;
    case dxHID_OPEN_OK:
    case dxHID_OPEN_OTHER:
        reason = _("other");
        break;
    }
    const wxString text = dxFromBytes(error.text);
    if (present)
        return text.empty() ? wxString::Format(_("a Kobli is present but cannot be opened: %s"), reason)
                            : wxString::Format(_("a Kobli is present but cannot be opened: %s (%s)"), reason, text);
    return text.empty() ? wxString::Format(_("cannot be opened: %s"), reason)
                        : wxString::Format(_("cannot be opened: %s (%s)"), reason, text);
}

// A name as one line of --list: control characters (a node programmed elsewhere may
// hold them) are shown as \xNN, so that no name can end its line or fake another.
std::string OneLine(const std::string& name)
{
    std::string line;
    for (const unsigned char c : name)
        if (c < 0x20 || c == 0x7F)
        {
            static const char digits[] = "0123456789abcdef";
            line += std::string("\\x") + digits[c >> 4] + digits[c & 15];
        }
        else
            line += char(c);
    return line;
}

struct ListedNode
{
    std::string path;
    bool readable = false;
    std::string reason;  // when not readable
    unsigned serial = 0;
    std::string name;
};

// Every node present, each read through the link and the device object as the wizard
// reads one: the link opens the first node only, the list shows them all.
std::vector<ListedNode> ListNodes()
{
    std::vector<ListedNode> nodes;
    for (const dxHidMatch& match : MatchingNodes())
    {
        ListedNode node;
        node.path = match.info.path;
        dxKobli kobli;
        if (match.error.reason != dxHID_OPEN_OK)
            node.reason = OpenFailure(match.error);
        else if (!kobli.GetHid().Open(match.info))
            node.reason = OpenFailure(kobli.GetHid().GetOpenError());  // went away or was taken since it was listed
        else if (!kobli.ReadFromDevice())
            node.reason = "cannot be read" + (kobli.GetReadError().empty() ? "" : " (" + kobli.GetReadError() + ")");
        else
        {
            node.readable = true;
            node.serial = kobli.m_SerialNumber;
            node.name = Utf8(kobli.m_DeviceName.GetValue());
        }
        nodes.push_back(node);
    }
    return nodes;
}

int RunList(const dxOptions& options, std::ostream& out, std::ostream& err)
{
    const std::vector<ListedNode> nodes = ListNodes();
    bool anyReadable = false;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const ListedNode& n : nodes)
    {
        anyReadable = anyReadable || n.readable;
        nlohmann::ordered_json j;
        j["path"] = n.path;
        if (n.readable)
        {
            j["serial"] = n.serial;
            j["name"] = n.name;
            if (!options.json)
                out << n.path << '\t' << n.serial << '\t' << OneLine(n.name) << '\n';
        }
        else
        {
            j["error"] = n.reason;
            if (!options.json)
                out << n.path << "\t-\t" << n.reason << '\n';
        }
        list.push_back(j);
    }
    if (options.json)
        out << list.dump(2) << '\n';
    if (nodes.empty())
        Say(err, _("no Kobli found"));
    else if (!anyReadable)
        Say(err, _("no Kobli can be opened"));
    return anyReadable ? dxEXIT_OK : dxEXIT_NO_NODE;
}

// --- Waiting ----------------------------------------------------------------------

enum class WaitResult
{
    Done,
    TimedOut,
    Interrupted,
};

// Looks for `condition` every pollMs until it holds, `limitMs` have passed (a
// negative limit waits without end) or the user interrupts. Time is what the hooks
// let pass, so a test or benchmark decides how long a wait takes.
WaitResult WaitFor(const std::function<bool()>& condition, long long limitMs, const dxHeadlessHooks& hooks)
{
    long long waited = 0;
    for (;;)
    {
        if (hooks.interrupted())
            return WaitResult::Interrupted;
        if (condition())
            return WaitResult::Done;
        if (limitMs >= 0 && waited >= limitMs)
            return WaitResult::TimedOut;
        if (!hooks.pause(hooks.pollMs))
            return WaitResult::Interrupted;
        waited += hooks.pollMs;
    }
}

long long WaitLimitMs(const dxOptions& options)
{
    return static_cast<long long>(options.waitSeconds * 1000.0);
}

// --- One node ---------------------------------------------------------------------

// A path argument as the file system names it: its bytes through the file-name
// conversion, so that a name that is not UTF-8 still names its file.
wxString FilePath(const std::string& bytes)
{
    return wxString(bytes.c_str(), *wxConvFileName);
}

// A message of the configuration file code, with the file's name shown as the
// system gives it (the bytes of the argument) rather than as converted text.
std::string FileMessage(const dxConfigResult& result)
{
    std::string text = Utf8(result.message);
    const std::string shown = Utf8(result.path);
    const std::string bytes = bxPathBytes(result.path);
    if (!shown.empty() && shown != bytes)
        for (std::size_t at = text.find(shown); at != std::string::npos; at = text.find(shown, at + bytes.size()))
            text.replace(at, shown.size(), bytes);
    return text;
}

int StopCode(const dxHeadlessHooks& hooks)
{
    return hooks.stopCode ? hooks.stopCode() : dxEXIT_INTERRUPTED;
}

// Connects `kobli` to the node present (the one of --serial), waiting as --wait
// allows. Returns dxEXIT_OK, dxEXIT_NO_NODE or dxEXIT_USAGE (several nodes and no
// --serial) with the message written, or the stop code.
int ConnectNode(dxKobli& kobli, const dxOptions& options, std::ostream& err, const dxHeadlessHooks& hooks)
{
    const auto serialPresent = [&options] {
        for (const ListedNode& node : ListNodes())
            if (node.readable && node.serial == options.serial)
                return true;
        return false;
    };
    const WaitResult found =
        WaitFor(options.hasSerial ? std::function<bool()>(serialPresent) : std::function<bool()>(NodePresent),
                WaitLimitMs(options), hooks);
    if (found == WaitResult::TimedOut && options.hasSerial && NodePresent())
    {
        Say(err, NoSuchSerial(options.serial));
        return dxEXIT_NO_NODE;
    }
    if (found == WaitResult::Interrupted)
    {
        Say(err, _("interrupted while waiting for a Kobli"));
        return StopCode(hooks);
    }
    if (found == WaitResult::TimedOut)
    {
        Say(err, _("no Kobli found"));
        return dxEXIT_NO_NODE;
    }
    if (const int rc = dxChooseNode(kobli, options, err))
        return rc;
    if (kobli.Connect() == dxConnectStep::NoNode)
    {
        if (kobli.PickedNodeAbsent())
            Say(err, NoSuchSerial(options.serial));
        else if (kobli.m_State == dxKOBLI_NOT_ACCESSIBLE)
            Say(err, OpenFailureText(kobli.GetOpenError(), true));
        else
            Say(err, _("no Kobli found (it went away)"));
        return dxEXIT_NO_NODE;
    }
    if (!kobli.IsConnected())
    {
        Say(err, kobli.GetReadError().empty()
                     ? _("the Kobli could not be read")
                     : wxString::Format(_("the Kobli could not be read: %s"), dxFromBytes(kobli.GetReadError())));
        return dxEXIT_NO_NODE;
    }
    return dxEXIT_OK;
}

// Takes the connected node for this program alone and reads it again under the
// lock, so that no other program's record lands between this read and the
// programming and its check (a lost update). The lock lasts until the link closes.
int LockNode(dxKobli& kobli, std::ostream& err, const dxHeadlessHooks& hooks)
{
    const dxHidLock lock = kobli.GetHid().Lock(hooks.lockWaitMs, hooks.pause, hooks.pollMs);
    if (hooks.interrupted())
    {
        Say(err, _("interrupted while waiting for the Kobli"));
        return StopCode(hooks);
    }
    if (lock == dxHidLock::Busy)
    {
        Say(err, _("a Kobli is present but busy: another program is using it"));
        return dxEXIT_NO_NODE;
    }
    if (lock != dxHidLock::Taken || !kobli.ReadFromDevice())
    {
        Say(err, _("the Kobli could not be read"));
        return dxEXIT_NO_NODE;
    }
    return dxEXIT_OK;
}

// The file of --write or --verify loaded into `kobli`; dxEXIT_BAD_INPUT with the
// message written when it cannot be used.
int LoadFile(dxKobli& kobli, const dxOptions& options, std::ostream& err)
{
    if ((options.command != dxCommand::Write && options.command != dxCommand::Verify) || options.file.empty())
        return dxEXIT_OK;
    const dxConfigResult loaded = dxLoadConfiguration(kobli, FilePath(options.file));
    if (!loaded.Ok())
    {
        err << "kobli-setup: " << FileMessage(loaded) << '\n';
        return dxEXIT_BAD_INPUT;
    }
    return dxEXIT_OK;
}

// A refusal of what the user asked for, in the words of the command: --verify
// compares nothing, the others program nothing.
std::string NothingDone(const dxOptions& options, const std::string& message)
{
    if (options.command != dxCommand::Verify)
        return dxNothingProgrammed(message);
    if (message.find('\n') == std::string::npos)
        return dxBytes(
            wxString::Format(_("%s; the Kobli cannot hold this, so it was not compared"), dxFromBytes(message)));
    return message + "\n" + dxBytes(_("The Kobli cannot hold these settings, so it was not compared."));
}

// Checks the file and the settings before any node is touched, on a scratch object.
int CheckInputs(const dxOptions& options, std::ostream& err)
{
    dxKobli scratch;
    if (const int rc = LoadFile(scratch, options, err))
        return rc;
    // Only the keys and the form of the values can be judged here; what depends on
    // the node's other settings is checked again once it has been read.
    const std::string error = dxApplySettings(scratch, options.settings, false);
    if (!error.empty())
    {
        err << "kobli-setup: " << error << '\n';
        return dxEXIT_BAD_INPUT;
    }
    return dxEXIT_OK;
}

// Loads the file (if any) and the settings on top of what the node holds.
int ApplyInputs(dxKobli& kobli, const dxOptions& options, const std::vector<std::string>& settings, std::ostream& err)
{
    if (const int rc = LoadFile(kobli, options, err))
        return rc;
    const std::string error = dxApplySettings(kobli, settings);
    if (!error.empty())
    {
        err << "kobli-setup: " << NothingDone(options, error) << '\n';
        return dxEXIT_BAD_INPUT;
    }
    return dxEXIT_OK;
}

int RunSingle(const dxOptions& options, std::ostream& out, std::ostream& err, const dxHeadlessHooks& hooks)
{
    if (const int rc = CheckInputs(options, err))
        return rc;
    dxKobli kobli;
    if (const int rc = ConnectNode(kobli, options, err, hooks))
        return rc;
    if (options.command == dxCommand::Write)
        if (const int rc = LockNode(kobli, err, hooks))
            return rc;
    const std::vector<dxSettingValue> onNode = dxDescribeSettings(kobli);
    if (const int rc = ApplyInputs(kobli, options, options.settings, err))
        return rc;
    const std::vector<dxSettingValue> wanted = dxDescribeSettings(kobli);
    const std::vector<std::string> changes = dxSettingDifferences(onNode, wanted);

    switch (options.command)
    {
    case dxCommand::Read:
        if (options.file.empty())
        {
            if (options.json)
                out << dxSettingsJson(kobli).dump(2) << '\n';
            else
                out << dxSettingsText(kobli);
            return dxEXIT_OK;
        }
        else
        {
            const dxConfigResult saved = dxSaveConfiguration(kobli, FilePath(options.file));
            if (!saved.Ok())
            {
                err << "kobli-setup: " << FileMessage(saved) << '\n';
                return dxEXIT_BAD_INPUT;
            }
            Say(err, wxString::Format(changes.empty()
                                          ? _("saved serial %u to %s")
                                          : _("saved serial %u to %s with your changes; the Kobli was not programmed"),
                                      unsigned(kobli.m_SerialNumber), dxFromBytes(bxPathBytes(saved.path))));
            return dxEXIT_OK;
        }
    case dxCommand::Verify:
        for (const std::string& line : changes)
            out << line << '\n';
        if (!changes.empty())
        {
            Say(err, wxString::Format(wxPLURAL("the Kobli differs from %s in %zu setting",
                                               "the Kobli differs from %s in %zu settings", changes.size()),
                                      dxFromBytes(options.file), changes.size()));
            return dxEXIT_PROGRAM;
        }
        Say(err, wxString::Format(_("the Kobli matches %s"), dxFromBytes(options.file)));
        return dxEXIT_OK;
    default:
        break;
    }

    for (const std::string& line : changes)
        out << line << '\n';
    if (options.checkNetwork && kobli.IsProgrammable())
        dxAdviseReachability(kobli.BuildRecord(), err);
    const dxProgramResult result = kobli.ProgramAndVerify();
    if (!result.Ok())
    {
        err << "kobli-setup: " << dxProgramFailure(result) << '\n';
        return dxProgramExitCode(result);
    }
    Say(err, wxString::Format(changes.empty() ? _("programmed and verified serial %u (nothing changed)")
                                              : _("programmed and verified serial %u"),
                              unsigned(kobli.m_SerialNumber)));
    if (options.checkNetwork)
        return dxRunNetworkCheck(kobli.GetRecord(), options, out, err, hooks);
    return dxEXIT_OK;
}

// --- Clone loop -------------------------------------------------------------------

std::string PortText(const bxEnumProperty& type, const bxUIntProperty& id)
{
    std::string label = Utf8(type.GetText());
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

// Node number `index` (0 for the first) of the loop: the file's settings with the
// name, universes and address it gets. Empty when the node could take them, else why
// not (nothing of `node` may then be programmed).
std::string PlanNode(dxKobli& node, const dxKobli& planned, const dxOptions& options, unsigned index)
{
    node.CopyFrom(const_cast<dxKobli*>(&planned));
    if (options.hasNameTemplate)
    {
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
            Say(err, wxString::Format(_("node %u: %s"), options.start + i, dxFromBytes(dxNothingProgrammed(error))));
            return dxEXIT_BAD_INPUT;
        }
    }

    unsigned done = 0, failed = 0, skipped = 0;
    std::set<unsigned> serials;  // programmed in this run
    int rc = dxEXIT_OK;
    bool stopped = false;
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
            }
            else if (serials.count(kobli.m_SerialNumber) != 0)
            {
                ++skipped;
                out << "serial " << kobli.m_SerialNumber
                    << "  skipped: " << dxBytes(_("already programmed in this run")) << std::endl;
            }
            else
            {
                const unsigned number = options.start + done;
                dxKobli wanted;
                const std::string error = PlanNode(wanted, planned, options, done);
                if (!error.empty())
                {
                    // The same settings would be refused for every further node.
                    Say(err, wxString::Format(_("node %u: %s"), number, dxFromBytes(dxNothingProgrammed(error))));
                    rc = dxEXIT_BAD_INPUT;
                    break;
                }
                kobli.CopyFrom(&wanted);
                const unsigned serial = kobli.m_SerialNumber;
                const std::string name = Utf8(kobli.m_DeviceName.GetValue());
                const std::string port1 = PortText(kobli.m_Port1UniverseType, kobli.m_Port1UniverseId);
                const std::string port2 = PortText(kobli.m_Port2UniverseType, kobli.m_Port2UniverseId);
                const dxProgramResult result = kobli.ProgramAndVerify();
                const std::string failure = dxProgramFailure(result);
                out << "serial " << serial << "  name \"" << name << "\"  port1 " << port1 << "  port2 " << port2
                    << "  " << (failure.empty() ? "ok" : "failed: " + failure) << std::endl;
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
    if (rc == dxEXIT_OK && failed != 0)
        rc = dxEXIT_PROGRAM;
    return rc;
}

std::atomic<bool> g_Interrupted{false};
std::atomic<int> g_Signal{0};

extern "C" void OnInterrupt(int signal)
{
    g_Signal = signal;
    g_Interrupted = true;
}

}  // namespace

std::string dxProgramFailure(const dxProgramResult& result)
{
    std::string text;
    switch (result.status)
    {
    case dxProgramResult::Programmed:
        break;
    case dxProgramResult::NotConnected:
        text = dxBytes(_("program: the Kobli is not connected"));
        break;
    case dxProgramResult::SendFailed:
        text = dxBytes(_("program: the node refused the settings"));
        break;
    case dxProgramResult::ReadBackFailed:
        text = dxBytes(_("verify: the node could not be read back"));
        break;
    case dxProgramResult::InvalidSettings:
    {
        std::vector<std::string> problems;
        for (const dxKobliProblem& problem : result.problems)
            problems.push_back(dxProblemText(problem));
        text = dxNothingProgrammed(dxProblemList(problems));
        break;
    }
    case dxProgramResult::NotKept:
        for (dxKobliField field : result.notKept)
            text += (text.empty() ? "" : ", ") + dxFieldKey(field);
        text = dxBytes(wxString::Format(_("verify: the node did not keep %s"), dxFromBytes(text)));
        break;
    }
    return text;
}

int dxProgramExitCode(const dxProgramResult& result)
{
    if (result.Ok())
        return dxEXIT_OK;
    return result.status == dxProgramResult::InvalidSettings ? dxEXIT_BAD_INPUT : dxEXIT_PROGRAM;
}

void dxReserveStandardStreams()
{
#ifndef _WIN32
    for (int fd = 0; fd <= 2; ++fd)
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF)
        {
            const int held = open("/dev/null", O_RDONLY);
            if (held >= 0 && held != fd)
            {
                dup2(held, fd);
                close(held);
            }
        }
#endif
}

void dxUseExactFileNames()
{
#ifndef _WIN32
    static wxMBConvUTF8 exact(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    wxConvFileName = &exact;
#endif
}

int dxFinishOutput(int rc)
{
    std::cout.flush();
    bool failed = !std::cout;
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        failed = true;
    const int error = errno;
    if (!failed)
        return rc;
    const wxString message =
        error ? wxString::Format(_("the output could not be written: %s"), dxFromBytes(std::strerror(error)))
              : wxString(_("the output could not be written"));
    std::fprintf(stderr, "kobli-setup: %s\n", dxBytes(message).c_str());
    return rc == dxEXIT_INTERRUPTED || rc == dxEXIT_TERMINATED ? rc : dxEXIT_BAD_INPUT;
}

dxHeadlessHooks dxProcessHooks()
{
    // The handler only sets the flag; the waits look at it between polls.
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);

    dxHeadlessHooks hooks;
    hooks.interrupted = [] { return g_Interrupted.load(); };
    hooks.stopCode = [] { return g_Signal == SIGTERM ? int(dxEXIT_TERMINATED) : int(dxEXIT_INTERRUPTED); };
    hooks.pause = [](int ms) {
        // Short slices, so that Ctrl+C ends a wait promptly.
        for (int left = ms; left > 0 && !g_Interrupted; left -= 20)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(left, 20)));
        return !g_Interrupted.load();
    };
    return hooks;
}

int dxChooseNode(dxKobli& kobli, const dxOptions& options, std::ostream& err)
{
    if (options.hasSerial)
    {
        kobli.PickSerial(options.serial);
        return dxEXIT_OK;
    }
    const std::vector<ListedNode> nodes = ListNodes();
    // Only nodes that can be read are a choice: one that cannot be opened is named by
    // the command when it is the only one.
    const auto usable = std::count_if(nodes.begin(), nodes.end(), [](const ListedNode& n) { return n.readable; });
    if (usable < 2)
        return dxEXIT_OK;
    // Programming whichever came first could overwrite the wrong node's settings.
    Say(err, wxString::Format(wxPLURAL("%ld Kobli node is plugged in; choose one with --serial N:",
                                       "%ld Kobli nodes are plugged in; choose one with --serial N:", usable),
                              long(usable)));
    for (const ListedNode& n : nodes)
        err << "  " << n.path << '\t' << (n.readable ? std::to_string(n.serial) : std::string("-")) << '\t'
            << (n.readable ? OneLine(n.name) : n.reason) << '\n';
    return dxEXIT_USAGE;
}

int dxRunHeadless(const dxOptions& options, std::ostream& out, std::ostream& err, const dxHeadlessHooks& hooks)
{
    switch (options.command)
    {
    case dxCommand::List:
        return RunList(options, out, err);
    case dxCommand::Write:
        if (options.repeat)
            return RunLoop(options, out, err, hooks);
        return RunSingle(options, out, err, hooks);
    case dxCommand::Read:
    case dxCommand::Verify:
        return RunSingle(options, out, err, hooks);
    case dxCommand::Discover:
        return dxRunDiscover(options, out, err, hooks);
    case dxCommand::CheckNetwork:
        return dxRunCheckNetworkAlone(options, out, err, hooks);
    case dxCommand::Wizard:
        break;
    }
    return dxEXIT_USAGE;
}
