#include "cli/Headless.h"

#include "config/ConfigFile.h"
#include "device/DeviceIds.h"
#include "device/HidPlatform.h"
#include "device/Kobli.h"
#include "cli/HeadlessSettings.h"
#include "cli/NetworkCommands.h"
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

namespace {

std::string Utf8(const wxString& s)
{
    return std::string(s.utf8_str());
}

wxString FromUtf8(const std::string& s)
{
    return wxString::FromUTF8(s.c_str());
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

// "cannot be opened: permission denied (Permission denied)": the link's reason and
// the system's own text.
std::string OpenFailure(const dxHidOpenError& error)
{
    return std::string("cannot be opened: ") + dxHidOpenReasonName(error.reason) +
           (error.text.empty() ? "" : " (" + error.text + ")");
}

struct ListedNode
{
    std::string path;
    bool readable = false;
    std::string reason;  // when not readable
    unsigned serial = 0;
    std::string name;
};

// Reads the record of one interface that ListMatching found usable, for its serial
// and name; the link opens only the first node, the list shows them all.
void ReadListed(const dxHidInterfaceInfo& info, ListedNode& node)
{
    dxHidPlatform& platform = dxHidPlatform::Default();
    dxHidOpenError error;
    std::unique_ptr<dxHidHandle> handle = platform.Open(info, error);
    dxHidReportLengths lengths;
    unsigned char buffer[dxHidDevice::dxHID_BUFFER_SIZE] = {};
    if (!handle)
        node.reason = OpenFailure(error);  // it went away or was taken since it was listed
    else if (!handle->GetReportLengths(lengths) || lengths.feature < 2 ||
             lengths.feature > dxHidDevice::dxHID_BUFFER_SIZE || !handle->GetFeature(buffer, lengths.feature))
        node.reason = "cannot be read";
    else
    {
        const dxKobliRecord config = dxKobliRecord::Decode(buffer + 1);
        node.readable = true;
        node.serial = config.m_SerialNumber;
        node.name = Utf8(config.GetName());
    }
}

std::vector<ListedNode> ListNodes()
{
    std::vector<ListedNode> nodes;
    for (const dxHidMatch& match : MatchingNodes())
    {
        ListedNode node;
        node.path = match.info.path;
        if (match.error.reason != dxHID_OPEN_OK)
            node.reason = OpenFailure(match.error);
        else
            ReadListed(match.info, node);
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
                out << n.path << '\t' << n.serial << '\t' << n.name << '\n';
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
        err << "kobli-setup: no Kobli found\n";
    else if (!anyReadable)
        err << "kobli-setup: no Kobli can be opened\n";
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

// Connects `kobli` to the first node present, waiting as --wait allows. Returns
// dxEXIT_OK or dxEXIT_NO_NODE with the message written.
int ConnectNode(dxKobli& kobli, const dxOptions& options, std::ostream& err, const dxHeadlessHooks& hooks)
{
    const WaitResult found = WaitFor(NodePresent, WaitLimitMs(options), hooks);
    if (found == WaitResult::Interrupted)
    {
        err << "kobli-setup: interrupted while waiting for a Kobli\n";
        return dxEXIT_NO_NODE;
    }
    if (found == WaitResult::TimedOut)
    {
        err << "kobli-setup: no Kobli found\n";
        return dxEXIT_NO_NODE;
    }
    if (kobli.Connect() == dxConnectStep::NoNode)
    {
        if (kobli.m_State == dxKOBLI_NOT_ACCESSIBLE)
            err << "kobli-setup: a Kobli is present but " << OpenFailure(kobli.GetOpenError()) << '\n';
        else
            err << "kobli-setup: no Kobli found (it went away)\n";
        return dxEXIT_NO_NODE;
    }
    if (!kobli.IsConnected())
    {
        err << "kobli-setup: the Kobli could not be read\n";
        return dxEXIT_NO_NODE;
    }
    return dxEXIT_OK;
}

// Checks the file and the settings before any node is touched, on a scratch object.
int CheckInputs(const dxOptions& options, std::ostream& err)
{
    dxKobli scratch;
    if ((options.command == dxCommand::Write || options.command == dxCommand::Verify) && !options.file.empty())
    {
        const dxConfigResult loaded = dxLoadConfiguration(scratch, FromUtf8(options.file));
        if (!loaded.Ok())
        {
            err << "kobli-setup: " << Utf8(loaded.message) << '\n';
            return dxEXIT_BAD_INPUT;
        }
    }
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
    if ((options.command == dxCommand::Write || options.command == dxCommand::Verify) && !options.file.empty())
    {
        const dxConfigResult loaded = dxLoadConfiguration(kobli, FromUtf8(options.file));
        if (!loaded.Ok())
        {
            err << "kobli-setup: " << Utf8(loaded.message) << '\n';
            return dxEXIT_BAD_INPUT;
        }
    }
    const std::string error = dxApplySettings(kobli, settings);
    if (!error.empty())
    {
        err << "kobli-setup: " << dxNothingProgrammed(error) << '\n';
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
            const dxConfigResult saved = dxSaveConfiguration(kobli, FromUtf8(options.file));
            if (!saved.Ok())
            {
                err << "kobli-setup: " << Utf8(saved.message) << '\n';
                return dxEXIT_BAD_INPUT;
            }
            err << "kobli-setup: saved serial " << kobli.m_SerialNumber << " to " << Utf8(saved.path) << '\n';
            return dxEXIT_OK;
        }
    case dxCommand::Verify:
        for (const std::string& line : changes)
            out << line << '\n';
        if (!changes.empty())
        {
            err << "kobli-setup: the Kobli differs from " << options.file << " in " << changes.size()
                << (changes.size() == 1 ? " setting\n" : " settings\n");
            return dxEXIT_PROGRAM;
        }
        err << "kobli-setup: the Kobli matches " << options.file << '\n';
        return dxEXIT_OK;
    default:
        break;
    }

    for (const std::string& line : changes)
        out << line << '\n';
    if (options.checkNetwork && kobli.IsProgrammable())
        dxAdviseReachability(dxNetworkRecord(kobli), err);
    const dxProgramResult result = kobli.ProgramAndVerify();
    if (!result.Ok())
    {
        err << "kobli-setup: " << dxProgramFailure(result) << '\n';
        return dxProgramExitCode(result);
    }
    err << "kobli-setup: programmed and verified serial " << kobli.m_SerialNumber
        << (changes.empty() ? " (nothing changed)\n" : "\n");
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

int RunLoop(const dxOptions& options, std::ostream& out, std::ostream& err, const dxHeadlessHooks& hooks)
{
    if (const int rc = CheckInputs(options, err))
        return rc;
    unsigned done = 0, failed = 0, skipped = 0;
    std::set<unsigned> serials;  // programmed in this run
    int rc = dxEXIT_OK;
    err << "kobli-setup: waiting for a Kobli (Ctrl+C ends)\n";
    while (options.count == 0 || done < options.count)
    {
        const WaitResult found = WaitFor(NodePresent, options.waitSeconds > 0 ? WaitLimitMs(options) : -1, hooks);
        if (found == WaitResult::Interrupted)
            break;
        if (found == WaitResult::TimedOut)
        {
            err << "kobli-setup: no Kobli appeared within " << options.waitSeconds << " s\n";
            break;
        }
        {
            dxKobli kobli;
            const dxConnectStep opened = kobli.Connect();
            if (!kobli.IsConnected())
            {
                ++failed;
                out << "serial ?  failed: "
                    << (opened != dxConnectStep::NoNode           ? std::string("cannot be read")
                        : kobli.m_State == dxKOBLI_NOT_ACCESSIBLE ? OpenFailure(kobli.GetOpenError())
                                                                  : std::string("went away"))
                    << std::endl;
            }
            else if (serials.count(kobli.m_SerialNumber) != 0)
            {
                ++skipped;
                out << "serial " << kobli.m_SerialNumber << "  skipped: already programmed in this run" << std::endl;
            }
            else
            {
                const unsigned number = options.start + done;
                std::vector<std::string> settings = options.settings;
                if (options.hasNameTemplate)
                    settings.push_back("name=" + dxNumberedName(options.nameTemplate, number));
                std::string error;
                const int inputs = ApplyInputs(kobli, options, settings, err);
                if (inputs == dxEXIT_OK && options.universeStep != 0)
                {
                    const unsigned step = options.universeStep * done;
                    kobli.m_Port1UniverseId.SetValue(kobli.m_Port1UniverseId.GetValue() + step);
                    kobli.m_Port2UniverseId.SetValue(kobli.m_Port2UniverseId.GetValue() + step);
                    const std::vector<std::string> problems = dxCheckSettings(kobli);
                    if (!problems.empty())
                        error = dxProblemList(problems);
                }
                if (inputs != dxEXIT_OK || !error.empty())
                {
                    // The same settings would be refused for every further node.
                    if (!error.empty())
                        err << "kobli-setup: node " << number << ": " << dxNothingProgrammed(error) << '\n';
                    rc = dxEXIT_BAD_INPUT;
                    break;
                }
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
        }  // the link is closed here, before waiting for the node to go
        if (options.count != 0 && done >= options.count)
            break;
        err << "kobli-setup: unplug the Kobli" << std::endl;
        if (WaitFor([] { return !NodePresent(); }, -1, hooks) == WaitResult::Interrupted)
            break;
        err << "kobli-setup: waiting for the next Kobli" << std::endl;
    }
    out << "done " << done << ", failed " << failed << ", skipped " << skipped << std::endl;
    if (rc == dxEXIT_OK && failed != 0)
        rc = dxEXIT_PROGRAM;
    return rc;
}

std::atomic<bool> g_Interrupted{false};

extern "C" void OnInterrupt(int)
{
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
        text = "program: the Kobli is not connected";
        break;
    case dxProgramResult::SendFailed:
        text = "program: the node refused the settings";
        break;
    case dxProgramResult::ReadBackFailed:
        text = "verify: the node could not be read back";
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
        text = "verify: the node did not keep " + text;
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

dxHeadlessHooks dxProcessHooks()
{
    // The handler only sets the flag; the waits look at it between polls.
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);

    dxHeadlessHooks hooks;
    hooks.interrupted = [] { return g_Interrupted.load(); };
    hooks.pause = [](int ms) {
        // Short slices, so that Ctrl+C ends a wait promptly.
        for (int left = ms; left > 0 && !g_Interrupted; left -= 20)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(left, 20)));
        return !g_Interrupted.load();
    };
    return hooks;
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
