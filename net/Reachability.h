// Whether this computer can reach the node at its programmed address, judged from
// the computer's interfaces alone (no traffic), with advice for the user when not.
#pragma once

#include "net/NetPlatform.h"

#include <wx/string.h>

#include <array>
#include <cstdint>
#include <vector>

struct dxReachability
{
    enum Kind
    {
        Reachable,    // an interface is in the node's network
        Unreachable,  // none is: `text` says what to set
        Dynamic,      // the node takes its address from a DHCP server
        NoInterface,  // this computer has no usable interface up
    };
    Kind kind = Reachable;
    wxString text;  // one or two sentences for the user, translated
};

// `ip`/`mask`: the node's static network (ignored when `dynamic`); `interfaces`:
// this computer's usable addresses (dxUsableInterfaces); `programmed`: the node has
// these settings already ("is at") rather than is about to get them ("will be at").
dxReachability dxCheckReachability(std::uint32_t ip, std::uint32_t mask, bool dynamic,
                                   const std::array<std::uint8_t, 6>& mac,
                                   const std::vector<dxNetInterface>& interfaces, bool programmed);

// An address for this computer in the node's network, near the node's ("2.4.5.200"
// for 2.4.5.6/8); 0 when the network has no room (a /31 or /32).
std::uint32_t dxSuggestHostAddress(std::uint32_t ip, std::uint32_t mask);
// "192.168.1.10/24" (or "... mask 255.0.255.0" for a mask with gaps).
wxString dxNetworkText(std::uint32_t address, std::uint32_t mask);
// The network of an interface as a user reads it: "192.168.1.x", "10.x.x.x", or
// "192.168.1.128/25".
wxString dxNetworkPattern(std::uint32_t address, std::uint32_t mask);
