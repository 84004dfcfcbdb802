#include "net/Discovery.h"

#include <mutex>
#include <algorithm>
#include <chrono>

namespace {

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

dxDiscoveryResult dxDiscover(dxNetPlatform& platform, const dxDiscoveryOptions& options)
{
    dxDiscoveryResult result;
    const std::function<long long()> now = options.now ? options.now : SteadyMs;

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
    std::unique_ptr<dxUdpSocket> socket = platform.OpenUdp(dxARTNET_PORT, openError);
    if (!socket)
    {
        result.status = dxDiscoveryResult::PortUnavailable;
        result.portInUse = openError.reason == dxNetOpenError::PortInUse;
        result.error = openError.text;
        return result;
    }

    // Each directed broadcast once, even when two addresses share a network.
    std::vector<std::uint32_t> destinations;
    for (const dxNetInterface& i : result.interfaces)
        if (const std::uint32_t b = i.Broadcast())
            destinations.push_back(b);
    for (std::uint32_t t : options.targets)
        if (t != 0)
            destinations.push_back(t);
    std::sort(destinations.begin(), destinations.end());
    destinations.erase(std::unique(destinations.begin(), destinations.end()), destinations.end());

    const std::vector<std::uint8_t> poll = dxBuildArtPoll();
    auto sendPolls = [&] {
        for (std::uint32_t d : destinations)
        {
            std::string ignored;
            if (socket->SendTo(d, dxARTNET_PORT, poll.data(), poll.size(), ignored))
                ++result.pollsSent;
            else
                ++result.sendFailures;
        }
    };

    const long long start = now();
    long long end = start + std::max(0, options.windowMs);
    long long nextPoll = start + std::max(100, options.pollIntervalMs);
    bool finishing = false;
    sendPolls();

    std::uint8_t buffer[1024];
    dxArtPollReply reply;
    for (;;)
    {
        if (options.cancelled && options.cancelled())
        {
            result.cancelled = true;
            break;
        }
        const long long t = now();
        if (t >= end)
            break;
        if (!finishing && t >= nextPoll)
        {
            sendPolls();
            nextPoll = t + std::max(100, options.pollIntervalMs);
        }
        // Short slices, so that a cancel is seen promptly.
        const int wait = static_cast<int>(
            std::min<long long>({end - t, finishing ? end - t : nextPoll - t, std::max(1, options.sliceMs)}));
        std::size_t length = 0;
        std::uint32_t from = 0;
        const dxReceiveStatus status =
            socket->Receive(buffer, sizeof buffer, std::max(wait, 1), length, from, result.error);
        if (status == dxReceiveStatus::TimedOut)
            continue;
        if (status == dxReceiveStatus::Failed)
        {
            result.status = dxDiscoveryResult::SocketFailed;
            break;
        }
        switch (dxParseArtPollReply(buffer, length, reply))
        {
        case dxReplyParse::Ok:
            result.nodes.Add(reply, from);
            if (!finishing && options.found && options.found(result.nodes))
            {
                finishing = true;
                end = std::min(end, now() + std::max(0, options.finishMs));
            }
            break;
        case dxReplyParse::TooShort:
            ++result.ignored.tooShort;
            break;
        case dxReplyParse::NotArtNet:
            ++result.ignored.notArtNet;
            break;
        case dxReplyParse::OtherOpCode:
            if (!dxIsArtPoll(buffer, length))  // our own poll comes back as a broadcast
                ++result.ignored.otherOpCode;
            break;
        }
    }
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
    dxDiscoveryCompanionMaker maker;
    {
        std::lock_guard<std::mutex> lock(g_CompanionLock);
        maker = g_Companion;
    }
    return maker ? maker() : nullptr;
}
