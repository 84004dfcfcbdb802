// The Kobli as Art-Net sees it: the replies a node with a given record sends, and
// the comparison of what a node reports with the record it was programmed with.
#pragma once

#include "device/KobliRecord.h"
#include "device/KobliSettings.h"
#include "net/ArtNet.h"
#include "net/Reachability.h"

#include <wx/string.h>

#include <string>
#include <vector>

// The firmware version the simulated node reports.
constexpr std::uint16_t dxSIMULATED_FIRMWARE = 0x0100;

// Whether the record's address pair means "take it from a DHCP server".
bool dxRecordIsDynamic(const dxKobliRecord& record);
// The address a node with this record answers from: its static address, or (taking
// it from DHCP) the Art-Net default 2.x.y.z of its hardware address as a stand-in.
std::uint32_t dxRecordAddress(const dxKobliRecord& record);

// The ArtPollReplies of a node holding `record`: one per DMX port (BindIndex 1 and 2),
// as Art-Net 4 nodes do. Art-Net ports carry Sub-Net and Universe, sACN ports their
// universe's low 15 bits with GoodOutputA bit 0 set; a ShowNet port is listed
// without a direction (Art-Net cannot show it).
std::vector<dxArtPollReply> dxKobliReplies(const dxKobliRecord& record);

// One setting compared between the record and a node's replies.
struct dxNetworkFinding
{
    const dxSettingInfo* setting;  // its row: ip, the address mode, name, a port's mode, universe or protocol
    std::string programmed;        // the value as programmed, machine-neutral text
    std::string reported;          // what the node reports ("" when it reports nothing for it)
    bool same = false;
};

// The node the record was programmed into: the one with its hardware address;
// answering on two addresses, the one at the record's static address. Null when none.
const dxArtNetNode* dxFindProgrammedNode(const dxArtNetNodeList& nodes, const dxKobliRecord& record);
// The settings a node shows on the network, compared: IP (static only) or DHCP use,
// name, and per port direction and Port-Address (Art-Net) or protocol (sACN).
std::vector<dxNetworkFinding> dxCompareWithNode(const dxKobliRecord& record, const dxArtNetNode& node);
// A port of a node as text: "output ArtNet 1.2 (Port-Address 18)", "input sACN 7".
std::string dxPortText(const dxArtNetPort& port);

// Reachability of the node with this record from these interfaces.
dxReachability dxRecordReachability(const dxKobliRecord& record, const std::vector<dxNetInterface>& interfaces,
                                    bool programmed);
