/*
 * Runs the network commands: a discovery listing every Art-Net node that answers, a check of one
 * programmed record against what its node reports, and a check of a whole rig plan. Each goes
 * through Discover, which starts the companion for --simulate, hooks the user's interrupt into the
 * discovery and reports a failed discovery. Findings go to `out` as text lines or JSON; verdicts
 * go to `err` through Say. An interrupted run still prints what was heard and then returns
 * StopCode; a node that did not answer gives dxEXIT_NO_NODE and differing settings give
 * dxEXIT_PROGRAM.
 */
#include "cli/NetworkCommands.h"
#include "cli/Headless.h"
#include "cli/HeadlessSettings.h"

#include "device/Kobli.h"
#include "net/Discovery.h"
#include "net/KobliOnNetwork.h"
#include "simulation/SimulatedNode.h"
#include "cli/RigCommands.h"
#include "Object/Utf8.h"
#include "rig/RigNetwork.h"
#include "device/KobliSettings.h"
#include "net/DiscoveryText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>

namespace {

int SecondsToMs(double seconds)
{
    // Clamped to 86400 seconds before scaling so the int cannot overflow; rounded to the nearest
    // millisecond, so 2.5 gives 2500.
    return static_cast<int>(std::lround(std::min(seconds, 86400.0) * 1000.0));
}

// "3 s", "0.5 s": the seconds of a wait, to the tenth.
wxString Seconds(int ms)
{
    // Rounds to the nearest tenth: 2950 ms gives 30 tenths, shown "3 s"; 500 ms gives "0.5 s"; 449
    // ms gives "0.4 s".
    const int tenths = (ms + 50) / 100;
    return tenths % 10 ? wxString::Format("%d.%d s", tenths / 10, tenths % 10) : wxString::Format("%d s", tenths / 10);
}

// One message on standard error, after the program's name.
void Say(std::ostream& err, const wxString& message)
{
    err << "kobli-setup: " << dxBytes(message) << '\n';
}

// Runs one discovery on the default binding, with its companion (the simulated node
// of --simulate) answering while it runs; false (message written) when nothing could
// be sent or received.
bool Discover(dxDiscoveryOptions& discovery, const dxHeadlessHooks& hooks, std::ostream& err, dxDiscoveryResult& result)
{
    // The companion lives until Discover returns, so it answers for the whole discovery; a problem
    // it reports is only shown, and the discovery still runs.
    const std::unique_ptr<dxDiscoveryCompanion> companion = dxStartDiscoveryCompanion();
    if (companion && !companion->Problem().empty())
        Say(err, companion->Problem());
    // Only hooks that can tell an interrupt make the discovery cancellable.
    if (hooks.interrupted)
        discovery.cancelled = hooks.interrupted;
    result = dxDiscover(dxNetPlatform::Default(), discovery);
    // Datagrams that were no ArtPollReply are only counted and reported on err; they never change
    // the result.
    if (result.ignored.Total() != 0)
        err << "kobli-setup: debug: ignored " << result.ignored.Total() << " datagrams that are no ArtPollReply ("
            << result.ignored.tooShort << " too short, " << result.ignored.notArtNet << " not Art-Net, "
            << result.ignored.otherOpCode << " other OpCode)\n";
    // Any other status means nothing could be sent or received; the caller returns without
    // printing nodes.
    if (result.status == dxDiscoveryResult::Done)
        return true;
    Say(err, dxDiscoveryProblem(result, dxTextForm::Clause));
    return false;
}

std::string PortsText(const dxArtNetNode& node)
{
    std::string text;
    for (const dxArtNetPort& p : node.ports)
        text += (text.empty() ? "" : ", ") + dxPortText(p);
    // A node reporting no ports shows "none" rather than an empty field.
    return text.empty() ? "none" : text;
}

nlohmann::ordered_json NodeJson(const dxArtNetNode& node)
{
    nlohmann::ordered_json j;
    j["ip"] = dxIpToAscii(node.ip);
    j["mac"] = dxMacText(node.mac);
    j["name"] = node.shortName;
    j["long_name"] = node.longName;
    j["firmware"] = dxFirmwareText(node.firmware);
    j["dhcp"] = node.dhcpUsed;
    // Built as an explicit array so a node without ports gives [] rather than null.
    nlohmann::ordered_json ports = nlohmann::ordered_json::array();
    for (const dxArtNetPort& p : node.ports)
    {
        nlohmann::ordered_json port;
        port["mode"] = p.output ? "output" : "input";
        port["protocol"] = p.sacn ? "sACN" : "ArtNet";
        port["port_address"] = p.portAddress;
        ports.push_back(port);
    }
    j["ports"] = ports;
    return j;
}

void NothingAnswered(std::ostream& err, int windowMs)
{
    Say(err, wxString::Format(_("no Art-Net node answered within %s (an Art-Net program on this computer that "
                                "shares UDP port %d can take replies sent to this one)"),
                              Seconds(windowMs), int(dxARTNET_PORT)));
}

// The exit code of a command the user stopped (Ctrl+C, a termination).
int StopCode(const dxHeadlessHooks& hooks)
{
    // Without a stopCode hook every interrupt maps to dxEXIT_INTERRUPTED.
    return hooks.stopCode ? hooks.stopCode() : int(dxEXIT_INTERRUPTED);
}

std::vector<dxNetInterface> CurrentInterfaces()
{
    std::vector<dxNetInterface> all;
    std::string error;
    dxNetPlatform::Default().ListInterfaces(all, error);
    // A failed listing leaves `all` empty, so the result is then empty and the error text is not
    // used.
    return dxUsableInterfaces(all);
}

}  // namespace

int dxRunDiscover(const dxOptions& options, std::ostream& out, std::ostream& err, const dxHeadlessHooks& hooks)
{
    dxDiscoveryOptions discovery;
    discovery.windowMs = SecondsToMs(options.discoverSeconds);
    dxDiscoveryResult result;
    if (!Discover(discovery, hooks, err, result))
        return dxEXIT_NO_NODE;
    const std::vector<dxArtNetNode>& nodes = result.nodes.Nodes();
    if (options.json)
    {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const dxArtNetNode& node : nodes)
            list.push_back(NodeJson(node));
        out << dxJsonText(list) << '\n';
    }
    else
        for (const dxArtNetNode& node : nodes)
            out << dxIpToAscii(node.ip) << "  " << dxMacText(node.mac) << "  \"" << dxShown(node.shortName)
                << "\"  firmware " << dxFirmwareText(node.firmware) << "  ports: " << PortsText(node) << '\n';
    // Nodes heard before the interrupt were printed above; the stop code is returned even when
    // some answered.
    if (result.cancelled)
    {
        // Stopped early: what was heard is printed, and said to be only part of it.
        Say(err,
            wxString::Format(wxPLURAL("interrupted: %zu node answered before that; the list is partial",
                                      "interrupted: %zu nodes answered before that; the list is partial", nodes.size()),
                             nodes.size()));
        return StopCode(hooks);
    }
    // Reached only when the discovery ran its whole window, so an empty list means no node
    // answered in that time.
    if (nodes.empty())
    {
        NothingAnswered(err, discovery.windowMs);
        return dxEXIT_NO_NODE;
    }
    Say(err, wxString::Format(wxPLURAL("%zu node answered", "%zu nodes answered", nodes.size()), nodes.size()));
    return dxEXIT_OK;
}

void dxAdviseReachability(const dxKobliRecord& record, std::ostream& err)
{
    // The third argument is false here, while dxRunNetworkCheck passes true; only the Unreachable
    // and NoInterface kinds are shown, and any other kind stays silent.
    const dxReachability r = dxRecordReachability(record, CurrentInterfaces(), false);
    if (r.kind == dxReachability::Unreachable || r.kind == dxReachability::NoInterface)
        Say(err, r.text);
}

int dxRunNetworkCheck(const dxKobliRecord& record, const dxOptions& options, std::ostream& out, std::ostream& err,
                      const dxHeadlessHooks& hooks)
{
    dxDiscoveryOptions discovery;
    discovery.windowMs = SecondsToMs(options.checkSeconds);
    // A record with a fixed address also gets that address as a discovery target; a dynamic one
    // relies on the discovery's general search.
    if (!dxRecordIsDynamic(record))
        discovery.targets.push_back(record.m_IpAddress);
    // An Art-Net 4 node answers once per port: wait for both replies, or a moment more.
    discovery.found = [&record](const dxArtNetNodeList& nodes) {
        const dxArtNetNode* node = dxFindProgrammedNode(nodes, record);
        // The search ends early once the matching node has replied at least once per programmed
        // port, e.g. two replies for a two-port record.
        return node && node->replies >= record.m_Ports.size();
    };
    discovery.finishMs = 500;
    dxDiscoveryResult result;
    const bool ran = Discover(discovery, hooks, err, result);
    // The node is looked up only when the discovery ran; a failed one leaves it null and skips the
    // interrupt branch.
    const dxArtNetNode* node = ran ? dxFindProgrammedNode(result.nodes, record) : nullptr;
    if (!node && ran && result.cancelled)
    {
        Say(err, wxString::Format(_("interrupted before the Kobli %s answered"),
                                  dxFromBytes(dxMacText(record.m_MacAddress))));
        return StopCode(hooks);
    }
    if (!node)
    {
        if (ran)
            Say(err, wxString::Format(wxPLURAL("the Kobli %s did not answer within %s (%zu other Art-Net node did)",
                                               "the Kobli %s did not answer within %s (%zu other Art-Net nodes did)",
                                               result.nodes.Size()),
                                      dxFromBytes(dxMacText(record.m_MacAddress)), Seconds(discovery.windowMs),
                                      result.nodes.Size()));
        // Uses the interfaces the discovery saw when it ran, otherwise lists them now, to explain
        // why the node may not be reachable.
        const dxReachability r = dxRecordReachability(record, ran ? result.interfaces : CurrentInterfaces(), true);
        Say(err, r.text);
        return dxEXIT_NO_NODE;
    }
    unsigned differing = 0;
    // Every finding is printed, matching or not; only the differing ones are counted for the
    // verdict.
    for (const dxNetworkFinding& f : dxCompareWithNode(record, *node))
    {
        if (f.same)
            out << f.setting->key << ": as programmed (" << dxShown(f.programmed) << ")\n";
        else
        {
            ++differing;
            out << f.setting->key << ": programmed " << dxShown(f.programmed) << ", the node reports "
                << (f.reported.empty() ? std::string("nothing") : dxShown(f.reported)) << '\n';
        }
    }
    const wxString mac = dxFromBytes(dxMacText(node->mac));
    const wxString ip = dxIpToString(node->ip);
    // The comparison was printed above even if interrupted, and the stop code takes precedence
    // over the verdict.
    if (result.cancelled)
    {
        // Stopped while the node's further replies (one per port) were awaited.
        Say(err, wxString::Format(_("interrupted: the Kobli %s answered from %s, but the comparison may be partial"),
                                  mac, ip));
        return StopCode(hooks);
    }
    if (differing == 0)
    {
        Say(err, wxString::Format(_("the Kobli %s answered from %s; everything as programmed"), mac, ip));
        return dxEXIT_OK;
    }
    Say(err, wxString::Format(wxPLURAL("the Kobli %s answered from %s; %u setting differs",
                                       "the Kobli %s answered from %s; %u settings differ", differing),
                              mac, ip, differing));
    // Any differing setting makes the check fail, whatever the number.
    return dxEXIT_PROGRAM;
}

namespace {

// What the rig's check found: each planned row, then the nodes the plan does not know.
struct RigReport
{
    // rows and unknown start as empty JSON arrays, so the printed object has [] even when nothing
    // was found.
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    nlohmann::ordered_json unknown = nlohmann::ordered_json::array();
    bool missing = false;    // a planned node did not answer
    bool differing = false;  // one answered with settings other than planned
};

// One planned row's line (or lines, one per difference) and its JSON entry.
void ReportRow(const dxRigPlan& plan, const dxRigNodeState& state, const dxOptions& options, std::ostream& out,
               RigReport& report)
{
    const std::string mac = dxMacText(state.mac);
    // The plan's row index is turned into the row number on the sheet, which every printed line
    // and JSON entry uses.
    const std::size_t sheetRow = plan.SheetRow(state.row);
    nlohmann::ordered_json j{{"row", sheetRow}, {"mac", mac}};
    // A node not seen has no IP or differences; it marks the report missing and its entry ends
    // here.
    if (state.result == dxRigNodeState::NotSeen)
    {
        report.missing = true;
        j["result"] = "not seen";
        if (!options.json)
            out << "row " << sheetRow << "  " << mac << "  not seen\n";
        report.rows.push_back(j);
        return;
    }
    nlohmann::ordered_json differences = nlohmann::ordered_json::array();
    // In text mode each difference prints its own line; the JSON entry collects them and attaches
    // them only when the row differs.
    for (const dxNetworkFinding& f : state.differences)
    {
        differences.push_back({{"key", f.setting->key}, {"planned", f.programmed}, {"reported", f.reported}});
        if (!options.json)
            out << "row " << sheetRow << "  " << mac << "  " << f.setting->key << ": planned " << dxShown(f.programmed)
                << ", the node reports " << (f.reported.empty() ? std::string("nothing") : dxShown(f.reported)) << '\n';
    }
    j["ip"] = dxIpToAscii(state.node.ip);
    // A row that is neither not seen nor as planned counts as differing; in text mode it shows
    // only through its difference lines above.
    if (state.result == dxRigNodeState::AsPlanned)
    {
        j["result"] = "as planned";
        if (!options.json)
            out << "row " << sheetRow << "  " << mac << "  as planned (" << dxIpToAscii(state.node.ip) << ")\n";
    }
    else
    {
        report.differing = true;
        j["result"] = "differs";
        j["differences"] = differences;
    }
    report.rows.push_back(j);
}

RigReport ReportRig(const dxRigPlan& plan, const dxRigNetworkComparison& comparison, const dxOptions& options,
                    std::ostream& out)
{
    RigReport report;
    // Planned rows come first in plan order, then the nodes that answered but are not in the plan.
    for (const dxRigNodeState& state : comparison.rows)
        ReportRow(plan, state, options, out, report);
    for (const dxArtNetNode& node : comparison.unknown)
    {
        report.unknown.push_back(NodeJson(node));
        if (!options.json)
            out << "not in the plan  " << dxMacText(node.mac) << "  " << dxIpToAscii(node.ip) << "  \""
                << dxShown(node.shortName) << "\"\n";
    }
    // The JSON is printed once, after all rows, as one object, so the text lines above were
    // skipped for --json.
    if (options.json)
        out << dxJsonText(nlohmann::ordered_json{{"rows", report.rows}, {"unknown", report.unknown}}) << '\n';
    return report;
}

}  // namespace

int dxRunRigNetworkCheck(const dxOptions& options, std::ostream& out, std::ostream& err, const dxHeadlessHooks& hooks)
{
    dxRigPlan plan;
    std::unique_ptr<dxKobli> base;
    int rc = dxEXIT_OK;
    // On failure dxOpenRigPlan has written the message and set rc.
    if (!dxOpenRigPlan(options, plan, base, err, rc))
        return rc;

    // base may be null; the comparison is told only whether one exists.
    const std::vector<dxRigPlannedNode> planned = dxPlannedNodes(plan, base.get());
    // The network check needs a mac for each planned row, which the rig's programming records
    // first.
    if (planned.empty())
    {
        Say(err, _("no row of the plan has a mac yet: program the rig with --rig PLAN --repeat first"));
        return dxEXIT_BAD_INPUT;
    }

    dxDiscoveryOptions discovery;
    discovery.windowMs = SecondsToMs(options.checkSeconds);
    dxPrepareRigDiscovery(planned, discovery);
    dxDiscoveryResult result;
    if (!Discover(discovery, hooks, err, result))
        return dxEXIT_NO_NODE;
    // Stopped early: the rows are compared with what was heard, and said to be only part of it.
    const bool cancelled = result.cancelled;

    const dxRigNetworkComparison comparison = dxCompareRigWithNetwork(plan, planned, base != nullptr, result.nodes);
    const RigReport report = ReportRig(plan, comparison, options, out);

    // The stop code outranks the verdict: an interrupted check never reports missing or differing
    // nodes.
    if (cancelled)
    {
        Say(err, _("interrupted: the rig was compared with the nodes that answered before that; the comparison is "
                   "partial"));
        return StopCode(hooks);
    }

    // A missing node outranks differing settings, so NO_NODE is returned even when other rows
    // differ.
    if (report.missing)
    {
        Say(err, wxString::Format(_("a planned node did not answer within %s"), Seconds(discovery.windowMs)));
        return dxEXIT_NO_NODE;
    }
    if (report.differing)
    {
        Say(err, _("the rig differs from the plan"));
        return dxEXIT_PROGRAM;
    }
    Say(err, _("the rig is as planned"));
    return dxEXIT_OK;
}
