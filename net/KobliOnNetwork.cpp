/*
 * Turns a Kobli record into the ArtPollReplies a node holding it would send, with one reply per
 * record port. It also compares a discovered node against that record, one finding per setting.
 * Port-Address and protocol text comes from the same helpers on both sides, so equal values give
 * equal strings and `same` is a plain string comparison.
 */
#include "net/KobliOnNetwork.h"

#include "Object/Utf8.h"
#include "device/KobliRules.h"

namespace {

// The name field as UTF-8 (its bytes are Latin-1 characters).
std::string RecordName(const dxKobliRecord& record)
{
    return dxToUtf8(record.GetName());
}

// A protocol's name as the port page and the command line write it.
std::string Protocol(int type)
{
    // The type indexes the label table directly; callers pass only dxUNIVERSE_ARTNET or
    // dxUNIVERSE_SACN.
    return dxUNIVERSE_TYPE_LABELS[type];
}

std::string PortAddressText(std::uint16_t address)
{
    // 18 (0x012) gives "<label> 1.2 (Port-Address 18)". 786 (0x312) gives "<label> 1.2 net 3
    // (Port-Address 786)"; the net part appears only when the bits above 7 are not zero.
    return Protocol(dxUNIVERSE_ARTNET) + " " + std::to_string((address >> 4) & 0x0F) + "." +
           std::to_string(address & 0x0F) + (address >> 8 ? " net " + std::to_string(address >> 8) : std::string()) +
           " (Port-Address " + std::to_string(address) + ")";
}

const dxArtNetPort* PortOf(const dxArtNetNode& node, unsigned k)
{
    // When any port has a bind index above 1, the node splits its ports over replies: record port
    // k is then the first port from bind index k+1, or null. Otherwise record port k is the k-th
    // listed port. With dxKobliReplies, record port 1 matches bind index 2.
    bool byBind = false;
    for (const dxArtNetPort& p : node.ports)
        byBind = byBind || p.bindIndex > 1;
    if (byBind)
    {
        for (const dxArtNetPort& p : node.ports)
            if (p.bindIndex == k + 1)
                return &p;
        return nullptr;
    }
    return k < node.ports.size() ? &node.ports[k] : nullptr;
}

}  // namespace

bool dxRecordIsDynamic(const dxKobliRecord& record)
{
    // Both address and mask must be zero; a zero address with a mask set is static.
    return record.m_IpAddress == 0 && record.m_SubnetMask == 0;
}

std::uint32_t dxRecordAddress(const dxKobliRecord& record)
{
    if (!dxRecordIsDynamic(record))
        return record.m_IpAddress;
    return dxDefaultStaticIp(record.m_MacAddress);
}

std::vector<dxArtPollReply> dxKobliReplies(const dxKobliRecord& record)
{
    std::vector<dxArtPollReply> replies;
    // Each reply has numPorts 1 and bind index k+1; fields not set here keep their defaults.
    for (unsigned k = 0; k < record.m_Ports.size(); ++k)
    {
        dxArtPollReply r;
        r.ip = dxRecordAddress(record);
        r.version = dxSIMULATED_FIRMWARE;
        r.shortName = RecordName(record);
        r.longName = RecordName(record) + " (Kobli, port " + std::to_string(k + 1) + ")";
        r.mac = record.m_MacAddress;
        r.hasArtNet4Fields = true;
        r.bindIp = r.ip;
        r.bindIndex = static_cast<std::uint8_t>(k + 1);
        // DHCP capable and 15-bit Port-Address are set in every reply; DHCP used only for a
        // dynamic record.
        r.status2 = dxARTNET_STATUS2_DHCP_CAPABLE | dxARTNET_STATUS2_PORT_ADDRESS_15 |
                    (dxRecordIsDynamic(record) ? dxARTNET_STATUS2_DHCP_USED : 0);
        r.numPorts = 1;
        const dxKobliPortRecord& port = record.m_Ports[k];
        const bool output = port.m_Mode != dxKOBLI_MODE_INPUT;
        int type = -1;
        unsigned id = 0;
        // When decoding fails or the port is ShowNet, portTypes[0] stays 0 and no address fields
        // are set.
        if (dxDecodeUniverseWord(port.m_Universe, type, id) && type != dxUNIVERSE_SHOWNET)
        {
            r.portTypes[0] = output ? dxARTNET_PORT_OUTPUT : dxARTNET_PORT_INPUT;
            // The id is split as Port-Address: id 18 gives net 0, sub-net 1, universe 2. For sACN
            // the same split applies, and GoodOutputA bit 0 tells readers to take it as an sACN
            // universe.
            r.netSwitch = static_cast<std::uint8_t>((id >> 8) & 0x7F);
            r.subSwitch = static_cast<std::uint8_t>((id >> 4) & 0x0F);
            (output ? r.swOut : r.swIn)[0] = static_cast<std::uint8_t>(id & 0x0F);
            if (type == dxUNIVERSE_SACN)
                r.goodOutputA[0] = dxARTNET_GOOD_OUTPUT_SACN;
        }
        replies.push_back(r);
    }
    return replies;
}

const dxArtNetNode* dxFindProgrammedNode(const dxArtNetNodeList& nodes, const dxKobliRecord& record)
{
    // A static record prefers the MAC match at its own address; otherwise the first MAC match in
    // answer order wins.
    const dxArtNetNode* first = nullptr;
    for (const dxArtNetNode& node : nodes.Nodes())
    {
        if (node.mac != record.m_MacAddress)
            continue;
        if (!dxRecordIsDynamic(record) && node.ip == record.m_IpAddress)
            return &node;
        if (!first)
            first = &node;
    }
    return first;
}

std::string dxPortText(const dxArtNetPort& port)
{
    const std::string mode = port.output ? "output " : "input ";
    // An sACN port shows its Port-Address as a plain universe number.
    if (port.sacn)
        return mode + Protocol(dxUNIVERSE_SACN) + " " + std::to_string(port.portAddress);
    return mode + PortAddressText(port.portAddress);
}

std::vector<dxNetworkFinding> dxCompareWithNode(const dxKobliRecord& record, const dxArtNetNode& node)
{
    std::vector<dxNetworkFinding> findings;
    auto add = [&](const dxSettingInfo& setting, const std::string& programmed, const std::string& reported) {
        findings.push_back({&setting, programmed, reported, programmed == reported});
    };
    // A static record compares dotted addresses. A dynamic one is compared only when the node sent
    // Status2, and otherwise gets no address row.
    if (!dxRecordIsDynamic(record))
        add(dxSettingOf(dxKobliField::IpAddress), dxIpToAscii(record.m_IpAddress), dxIpToAscii(node.ip));
    else if (node.hasStatus2)
        add(dxSettingRow(dxKobliField::IpAddress, dxValueForm::AddressMode), "dynamic",
            node.dhcpUsed ? "dynamic" : "static");
    add(dxSettingOf(dxKobliField::Name), RecordName(record), node.shortName);

    for (unsigned k = 0; k < record.m_Ports.size(); ++k)
    {
        const dxKobliPortRecord& port = record.m_Ports[k];
        int type = -1;
        unsigned id = 0;
        // Ports whose universe word does not decode are skipped too.
        if (!dxDecodeUniverseWord(port.m_Universe, type, id) || type == dxUNIVERSE_SHOWNET)
            continue;  // ShowNet does not show in Art-Net
        // A missing port reports "" and so never counts as the same.
        const dxArtNetPort* seen = PortOf(node, k);
        const std::string mode = port.m_Mode == dxKOBLI_MODE_INPUT ? "input" : "output";
        add(dxPortRow(k, dxValueForm::PortMode), mode, seen ? (seen->output ? "output" : "input") : "");
        // Art-Net ports compare the full Port-Address text, while sACN ports compare only the
        // protocol.
        if (type == dxUNIVERSE_ARTNET)
            add(dxPortRow(k, dxValueForm::Universe), PortAddressText(static_cast<std::uint16_t>(id)),
                seen ? (seen->sacn ? Protocol(dxUNIVERSE_SACN) + " " + std::to_string(seen->portAddress)
                                   : PortAddressText(seen->portAddress))
                     : "");
        else
            add(dxPortRow(k, dxValueForm::Protocol), Protocol(dxUNIVERSE_SACN),
                seen ? Protocol(seen->sacn ? dxUNIVERSE_SACN : dxUNIVERSE_ARTNET) : "");
    }
    return findings;
}

dxReachability dxRecordReachability(const dxKobliRecord& record, const std::vector<dxNetInterface>& interfaces,
                                    bool programmed)
{
    // The raw address and mask go through unchanged, with the dynamic flag beside them.
    return dxCheckReachability(record.m_IpAddress, record.m_SubnetMask, dxRecordIsDynamic(record), record.m_MacAddress,
                               interfaces, programmed);
}
