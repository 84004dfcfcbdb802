#include "cli/NetworkCommands.h"
#include "cli/Headless.h"

#include "device/Kobli.h"
#include "net/Discovery.h"
#include "net/KobliOnNetwork.h"
#include "net/SimulatedNode.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <ostream>

namespace {

std::string Utf8(const wxString& s)
{
    return std::string(s.utf8_str());
}

int SecondsToMs(double seconds)
{
    return static_cast<int>(std::lround(std::min(seconds, 86400.0) * 1000.0));
}

std::string Seconds(int ms)
{
    const int tenths = (ms + 50) / 100;
    return std::to_string(tenths / 10) + (tenths % 10 ? "." + std::to_string(tenths % 10) : std::string()) + " s";
}

// Runs one discovery on the default binding with the simulated node answering while
// it runs; false (message written) when nothing could be sent or received.
bool Discover(dxDiscoveryOptions& discovery, const dxHeadlessHooks& hooks, std::ostream& err, dxDiscoveryResult& result)
{
    dxSimulatedNetworkScope simulated;
    if (!simulated.Error().empty())
        err << "kobli-setup: the simulated Kobli cannot answer on the network: " << simulated.Error() << '\n';
    if (hooks.interrupted)
        discovery.cancelled = hooks.interrupted;
    result = dxDiscover(dxNetPlatform::Default(), discovery);
    if (result.ignored.Total() != 0)
        err << "kobli-setup: debug: ignored " << result.ignored.Total() << " datagrams that are no ArtPollReply ("
            << result.ignored.tooShort << " too short, " << result.ignored.notArtNet << " not Art-Net, "
            << result.ignored.otherOpCode << " other OpCode)\n";
    switch (result.status)
    {
    case dxDiscoveryResult::Done:
        return true;
    case dxDiscoveryResult::NoInterface:
        err << "kobli-setup: this computer has no network interface up (other than loopback); nothing was sent\n";
        return false;
    case dxDiscoveryResult::InterfaceError:
        err << "kobli-setup: the network interfaces cannot be listed: " << result.error << '\n';
        return false;
    case dxDiscoveryResult::PortUnavailable:
        if (result.portInUse)
            err << "kobli-setup: UDP port " << dxARTNET_PORT
                << " is taken by another program that does not share it (another Art-Net program?); close it and "
                   "try again ("
                << result.error << ")\n";
        else
            err << "kobli-setup: UDP port " << dxARTNET_PORT << " cannot be opened: " << result.error << '\n';
        return false;
    case dxDiscoveryResult::SocketFailed:
        err << "kobli-setup: listening on the network failed: " << result.error << '\n';
        return false;
    }
    return false;
}

std::string PortsText(const dxArtNetNode& node)
{
    std::string text;
    for (const dxArtNetPort& p : node.ports)
        text += (text.empty() ? "" : ", ") + dxPortText(p);
    return text.empty() ? "none" : text;
}

nlohmann::ordered_json NodeJson(const dxArtNetNode& node)
{
    nlohmann::ordered_json j;
    j["ip"] = dxAddressText(node.ip);
    j["mac"] = dxMacText(node.mac);
    j["name"] = node.shortName;
    j["long_name"] = node.longName;
    j["firmware"] = dxFirmwareText(node.firmware);
    j["dhcp"] = node.dhcpUsed;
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
    err << "kobli-setup: no Art-Net node answered within " << Seconds(windowMs)
        << " (an Art-Net program on this computer that shares UDP port " << dxARTNET_PORT
        << " can take replies sent to this one)\n";
}

std::vector<dxNetInterface> CurrentInterfaces()
{
    std::vector<dxNetInterface> all;
    std::string error;
    dxNetPlatform::Default().ListInterfaces(all, error);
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
        out << list.dump(2) << '\n';
    }
    else
        for (const dxArtNetNode& node : nodes)
            out << dxAddressText(node.ip) << "  " << dxMacText(node.mac) << "  \"" << node.shortName << "\"  firmware "
                << dxFirmwareText(node.firmware) << "  ports: " << PortsText(node) << '\n';
    if (nodes.empty())
    {
        NothingAnswered(err, discovery.windowMs);
        return dxEXIT_NO_NODE;
    }
    err << "kobli-setup: " << nodes.size() << (nodes.size() == 1 ? " node" : " nodes") << " answered\n";
    return dxEXIT_OK;
}

void dxAdviseReachability(const dxKobliRecord& record, std::ostream& err)
{
    const dxReachability r = dxRecordReachability(record, CurrentInterfaces(), false);
    if (r.kind == dxReachability::Unreachable || r.kind == dxReachability::NoInterface)
        err << "kobli-setup: " << Utf8(r.text) << '\n';
}

int dxRunNetworkCheck(const dxKobliRecord& record, const dxOptions& options, std::ostream& out, std::ostream& err,
                      const dxHeadlessHooks& hooks)
{
    dxDiscoveryOptions discovery;
    discovery.windowMs = SecondsToMs(options.checkSeconds);
    if (!dxRecordIsDynamic(record))
        discovery.targets.push_back(record.m_IpAddress);
    // An Art-Net 4 node answers once per port: wait for both replies, or a moment more.
    discovery.found = [&record](const dxArtNetNodeList& nodes) {
        const dxArtNetNode* node = dxFindProgrammedNode(nodes, record);
        return node && node->replies >= record.m_Ports.size();
    };
    discovery.finishMs = 500;
    dxDiscoveryResult result;
    const bool ran = Discover(discovery, hooks, err, result);
    const dxArtNetNode* node = ran ? dxFindProgrammedNode(result.nodes, record) : nullptr;
    if (!node)
    {
        if (ran)
            err << "kobli-setup: the Kobli " << dxMacText(record.m_MacAddress) << " did not answer within "
                << Seconds(discovery.windowMs) << " (" << result.nodes.Size() << " other Art-Net "
                << (result.nodes.Size() == 1 ? "node" : "nodes") << " did)\n";
        const dxReachability r = dxRecordReachability(record, ran ? result.interfaces : CurrentInterfaces(), true);
        err << "kobli-setup: " << Utf8(r.text) << '\n';
        return dxEXIT_NO_NODE;
    }
    unsigned differing = 0;
    for (const dxNetworkFinding& f : dxCompareWithNode(record, *node))
    {
        if (f.same)
            out << f.key << ": as programmed (" << f.programmed << ")\n";
        else
        {
            ++differing;
            out << f.key << ": programmed " << f.programmed << ", the node reports "
                << (f.reported.empty() ? std::string("nothing") : f.reported) << '\n';
        }
    }
    err << "kobli-setup: the Kobli " << dxMacText(node->mac) << " answered from " << dxAddressText(node->ip);
    if (differing == 0)
    {
        err << "; everything as programmed\n";
        return dxEXIT_OK;
    }
    err << "; " << differing << (differing == 1 ? " setting differs\n" : " settings differ\n");
    return dxEXIT_PROGRAM;
}

int dxRunCheckNetworkAlone(const dxOptions& options, std::ostream& out, std::ostream& err, const dxHeadlessHooks& hooks)
{
    dxKobli kobli;
    if (const int rc = dxChooseNode(kobli, options, err))
        return rc;
    kobli.Connect();
    if (!kobli.IsConnected())
    {
        err << "kobli-setup: no Kobli found to read its settings from\n";
        return dxEXIT_NO_NODE;
    }
    return dxRunNetworkCheck(kobli.GetRecord(), options, out, err, hooks);
}
