// Art-Net discovery: ArtPoll to the directed broadcast of every interface (and to
// known targets), then ArtPollReply collected into nodes for a time window. Runs on
// the thread that calls it, on a dxNetPlatform; time comes from the options, so
// tests decide how long a window takes.
#pragma once

#include "net/ArtNet.h"
#include "net/NetPlatform.h"

#include <wx/string.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct dxDiscoveryOptions
{
    int windowMs = 3000;                 // how long to listen (nodes answer within 0-1 s)
    int pollIntervalMs = 2500;           // ArtPoll again after this long while listening
    std::vector<std::uint32_t> targets;  // unicast ArtPoll to these too (e.g. the node's static address)
    // Milliseconds of a steady clock; the real one when empty.
    std::function<long long()> now;
    // Asked between datagrams: true ends the window early (the user cancelled).
    std::function<bool()> cancelled;
    // Asked after each reply: true ends the window early (what was looked for
    // answered). `finishMs` more are still listened for, for its further replies.
    std::function<bool(const dxArtNetNodeList&)> found;
    int finishMs = 300;
    // The longest single wait for a datagram: how soon a cancel is seen.
    int sliceMs = 100;
};

// Datagrams that were not replies.
struct dxIgnoredCounts
{
    unsigned tooShort = 0;
    unsigned notArtNet = 0;
    unsigned otherOpCode = 0;  // ArtPoll of this or other controllers not counted
    unsigned Total() const { return tooShort + notArtNet + otherOpCode; }
};

struct dxDiscoveryResult
{
    enum Status
    {
        Done,             // the window ran (nodes may be empty)
        NoInterface,      // no interface other than loopback is up: nothing was sent
        InterfaceError,   // the interfaces could not be listed (`error`)
        PortUnavailable,  // UDP 6454 could not be bound (`error`, `portInUse`)
        SocketFailed,     // the socket failed while listening (`error`)
    };
    Status status = Done;
    std::string error;                       // the system's text
    bool portInUse = false;                  // PortUnavailable because another program holds the port
    std::vector<dxNetInterface> interfaces;  // the usable ones (no loopback)
    dxArtNetNodeList nodes;
    dxIgnoredCounts ignored;
    unsigned pollsSent = 0;
    unsigned sendFailures = 0;  // ArtPolls the system refused (an address not reachable)
    bool cancelled = false;
};

// Runs one discovery on `platform`. Never throws; see dxDiscoveryResult.
dxDiscoveryResult dxDiscover(dxNetPlatform& platform, const dxDiscoveryOptions& options);

// The interfaces a poll goes out on: up, not loopback, with an address.
std::vector<dxNetInterface> dxUsableInterfaces(const std::vector<dxNetInterface>& all);

// What answers on the network while a discovery the user asked for runs, besides the
// real nodes: the simulated node of --simulate, which main sets up. Made on the thread
// that starts the discovery and kept until it ends.
class dxDiscoveryCompanion
{
public:
    virtual ~dxDiscoveryCompanion() = default;
    // Empty when it answers; otherwise a sentence for the user on why it cannot.
    virtual wxString Problem() const = 0;
};
using dxDiscoveryCompanionMaker = std::function<std::unique_ptr<dxDiscoveryCompanion>()>;
// Set once at start-up (empty: none, the default).
void dxSetDiscoveryCompanion(dxDiscoveryCompanionMaker maker);
// A companion for one discovery; null when none is set.
std::unique_ptr<dxDiscoveryCompanion> dxStartDiscoveryCompanion();
