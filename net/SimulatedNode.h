// The simulated Kobli on the network (--simulate): answers ArtPoll with the replies
// of its current record. It binds a port only while a network feature the user asked
// for runs (dxSimulatedNetworkScope), never at start-up.
#pragma once

#include "device/KobliRecord.h"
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
// not answer; "net-alter KEY" (name, ip, port1.mode, port1.universe, port2...): it
// reports another value for that setting than it holds.
struct dxNetworkFaults
{
    bool silent = false;
    std::vector<std::string> alter;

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

// The process's simulated node, set once by main with --simulate; empty otherwise.
void dxSetSimulatedNetworkNode(dxNetworkRecordSource source);
bool dxHasSimulatedNetworkNode();

// While alive, the simulated node (if there is one) answers on the network of
// dxNetPlatform::Default() with the record it held when the scope was made (the
// source is asked here, on the constructing thread; an unplugged node stays silent).
// Each network feature holds one around its discovery.
class dxSimulatedNetworkScope
{
public:
    dxSimulatedNetworkScope();
    ~dxSimulatedNetworkScope();
    // Empty when the node answers or there is none; why it cannot answer otherwise.
    const std::string& Error() const { return m_Error; }

private:
    std::unique_ptr<dxArtNetResponder> m_Responder;
    std::string m_Error;
};
