/*
 * Runs one Art-Net discovery: dxDiscover lists the interfaces, keeps the usable ones, binds UDP
 * 6454 and hands the socket to Listen. Listen sends ArtPoll to the deduplicated destinations and
 * repeats it on an interval, and TakeDatagram parses each received datagram. Replies go into
 * result.nodes and every other datagram only raises a counter. Everything lands in one
 * dxDiscoveryResult that the caller gets back. A companion maker, kept under a mutex, lets another
 * thread set what dxStartDiscoveryCompanion later calls.
 */
#include "net/Discovery.h"

#include <mutex>
#include <algorithm>
#include <chrono>

namespace {

// Only differences of this value are used, so the steady clock's unspecified epoch does not
// matter.
long long SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

std::vector<dxNetInterface> dxUsableInterfaces(const std::vector<dxNetInterface>& all)
{
    std::vector<dxNetInterface> usable;
    for (const dxNetInterface& i : all)
        if (!i.IsLoopback() && i.address != 0)
            usable.push_back(i);
    return usable;
}

namespace {

// Where the polls go: each directed broadcast once (two addresses may share a
// network), then the known targets.
std::vector<std::uint32_t> PollDestinations(const std::vector<dxNetInterface>& interfaces,
                                            const std::vector<std::uint32_t>& targets)
{
    std::vector<std::uint32_t> destinations;
    for (const dxNetInterface& i : interfaces)
        if (const std::uint32_t b = i.Broadcast())
            destinations.push_back(b);
    for (std::uint32_t t : targets)
        if (t != 0)
            destinations.push_back(t);
    std::sort(destinations.begin(), destinations.end());
    destinations.erase(std::unique(destinations.begin(), destinations.end()), destinations.end());
    return destinations;
}

void SendPolls(dxUdpSocket& socket, const std::vector<std::uint32_t>& destinations, dxDiscoveryResult& result)
{
    // Built on the first call only; the bytes never change.
    static const std::vector<std::uint8_t> poll = dxBuildArtPoll();
    for (std::uint32_t d : destinations)
    {
        // The system's text is dropped; a refused send is only counted.
        std::string ignored;
        if (socket.SendTo(d, dxARTNET_PORT, poll.data(), poll.size(), ignored))
            ++result.pollsSent;
        else
            ++result.sendFailures;
    }
}

// Takes one datagram into the result: a reply joins the nodes, anything else is counted.
// True when it was a reply.
bool TakeDatagram(const std::uint8_t* data, std::size_t length, std::uint32_t from, dxDiscoveryResult& result)
{
    // A fresh reply for each datagram, because Add takes whatever parsing filled in.
    dxArtPollReply reply;
    switch (dxParseArtPollReply(data, length, reply))
    {
    case dxReplyParse::Ok:
        result.nodes.Add(reply, from);
        return true;
    case dxReplyParse::TooShort:
        ++result.ignored.tooShort;
        break;
    case dxReplyParse::NotArtNet:
        ++result.ignored.notArtNet;
        break;
    case dxReplyParse::OtherOpCode:
        // ArtPoll, whether it is this program's own looping back or another controller's, is
        // counted nowhere.
        if (!dxIsArtPoll(data, length))  // our own poll comes back as a broadcast
            ++result.ignored.otherOpCode;
        break;
    }
    return false;
}

// Polls and listens until the window ends, the user cancels, what was looked for has
// answered (and finishMs more have passed) or the socket fails.
void Listen(dxUdpSocket& socket, const std::vector<std::uint32_t>& destinations, const dxDiscoveryOptions& options,
            const std::function<long long()>& now, dxDiscoveryResult& result)
{
    const long long start = now();
    // A negative window counts as 0, and the poll interval is at least 100 ms. With the defaults,
    // polls go out at 0 ms and about 2500 ms of a 3000 ms window.
    long long end = start + std::max(0, options.windowMs);
    long long nextPoll = start + std::max(100, options.pollIntervalMs);
    bool finishing = false;
    // The first round goes out before any wait.
    SendPolls(socket, destinations, result);

    // Larger than a 239-byte reply; Receive cuts a longer datagram to this size.
    std::uint8_t buffer[1024];
    for (;;)
    {
        if (options.cancelled && options.cancelled())
        {
            result.cancelled = true;
            return;
        }
        const long long t = now();
        if (t >= end)
            return;
        // No more polls once finishing, so late answers do not restart the exchange.
        if (!finishing && t >= nextPoll)
        {
            SendPolls(socket, destinations, result);
            nextPoll = t + std::max(100, options.pollIntervalMs);
        }
        // Short slices, so that a cancel is seen promptly.
        const int wait = static_cast<int>(
            std::min<long long>({end - t, finishing ? end - t : nextPoll - t, std::max(1, options.sliceMs)}));
        std::size_t length = 0;
        std::uint32_t from = 0;
        const dxReceiveStatus status =
            socket.Receive(buffer, sizeof buffer, std::max(wait, 1), length, from, result.error);
        if (status == dxReceiveStatus::TimedOut)
            continue;
        if (status == dxReceiveStatus::Failed)
        {
            result.status = dxDiscoveryResult::SocketFailed;
            return;
        }
        // `found` is asked only after an actual reply, and only until it first says true. After
        // that, end moves to now plus finishMs but never past the original window.
        if (TakeDatagram(buffer, length, from, result) && !finishing && options.found && options.found(result.nodes))
        {
            finishing = true;
            end = std::min(end, now() + std::max(0, options.finishMs));
        }
    }
}

}  // namespace

// Each early return leaves nothing sent; status stays Done unless a step fails. The socket is
// closed when this function returns.
dxDiscoveryResult dxDiscover(dxNetPlatform& platform, const dxDiscoveryOptions& options)
{
    dxDiscoveryResult result;
    std::vector<dxNetInterface> all;
    if (!platform.ListInterfaces(all, result.error))
    {
        result.status = dxDiscoveryResult::InterfaceError;
        return result;
    }
    result.interfaces = dxUsableInterfaces(all);
    if (result.interfaces.empty())
    {
        result.status = dxDiscoveryResult::NoInterface;
        return result;
    }
    dxNetOpenError openError;
    const std::unique_ptr<dxUdpSocket> socket = platform.OpenUdp(dxARTNET_PORT, openError);
    if (!socket)
    {
        result.status = dxDiscoveryResult::PortUnavailable;
        // The text table picks its wording by this flag.
        result.portInUse = openError.reason == dxNetOpenError::PortInUse;
        result.error = openError.text;
        return result;
    }
    Listen(*socket, PollDestinations(result.interfaces, options.targets), options,
           options.now ? options.now : std::function<long long()>(SteadyMs), result);
    return result;
}

namespace {
std::mutex g_CompanionLock;
dxDiscoveryCompanionMaker g_Companion;
}  // namespace

void dxSetDiscoveryCompanion(dxDiscoveryCompanionMaker maker)
{
    std::lock_guard<std::mutex> lock(g_CompanionLock);
    g_Companion = std::move(maker);
}

std::unique_ptr<dxDiscoveryCompanion> dxStartDiscoveryCompanion()
{
    // Copied under the lock and called outside it, so the lock is not held while the maker runs.
    dxDiscoveryCompanionMaker maker;
    {
        std::lock_guard<std::mutex> lock(g_CompanionLock);
        maker = g_Companion;
    }
    return maker ? maker() : nullptr;
}
