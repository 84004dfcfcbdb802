// The simulated Kobli on the network (--simulate): answers ArtPoll with the replies
// of its current record. It binds a port only while a discovery the user asked for
// runs (as its dxDiscoveryCompanion), never at start-up.
#pragma once

#include "device/KobliRecord.h"
#include "device/KobliRules.h"
#include "net/NetPlatform.h"

#include <wx/string.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class dxKobliSimulation;

// Gives the node's current record; false when the node has none (unplugged, broken).
using dxNetworkRecordSource = std::function<bool(dxKobliRecord& record)>;

// How a simulated node misbehaves on the network, for tests: lines of the node's
// "PATH.fault" file (beside the HID knobs, which ignore them). "net-silent": it does
// not answer; "net-alter KEY" (a setting's command-line key): it reports another value
// for that setting than it holds, changed as the USB knob "alter" changes it.
struct dxNetworkFaults
{
    bool silent = false;
    std::vector<dxKobliField> alter;

    static dxNetworkFaults Parse(const wxString& text);
    // Changes `record` into what the node reports; false when it stays silent.
    bool Apply(dxKobliRecord& record) const;
};

// The record of a simulated node (a file-backed one reads `path` and applies the
// network knobs of "PATH.fault"; an empty path means the in-memory node of
// `simulation`). Call it on the thread that programs the node: the in-memory node
// has no lock.
dxNetworkRecordSource dxSimulatedRecordSource(dxKobliSimulation& simulation, const wxString& path);

// Answers every ArtPoll on UDP 6454 that a node holding the record `source` gives
// would receive (with a static address: a poll from its own network) with its
// dxKobliReplies, sent to the directed broadcast of the poller's network (the poller
// itself when no interface of this computer is in its network). Runs a thread of its own between
// Start and Stop (or destruction).
class dxArtNetResponder
{
public:
    dxArtNetResponder(dxNetPlatform& platform, dxNetworkRecordSource source);
    ~dxArtNetResponder();
    dxArtNetResponder(const dxArtNetResponder&) = delete;
    dxArtNetResponder& operator=(const dxArtNetResponder&) = delete;

    // Binds the port and starts answering. False with the reason in `error`.
    bool Start(std::string& error);
    void Stop();
    // Polls answered so far.
    unsigned Answered() const { return m_Answered; }

private:
    void Run();

    dxNetPlatform& m_Platform;
    dxNetworkRecordSource m_Source;
    std::unique_ptr<dxUdpSocket> m_Socket;
    std::thread m_Thread;
    std::atomic<bool> m_Stop{false};
    std::atomic<unsigned> m_Answered{0};
};

// Makes the simulated node (with --simulate; main sets it once) answer on the network
// of dxNetPlatform::Default() during each discovery the user asks for, with the record
// it holds when the discovery starts (an unplugged node stays silent). Null: none.
void dxSetSimulatedNetworkNode(dxNetworkRecordSource source);
