// Discovery's cost per reply against a bare recvfrom loop over the same 1,000
// datagrams, side by side in one run:
//   BareRecvfrom          recvfrom only (the floor any listener pays)
//   RecvfromParseGroup    the same loop, each datagram parsed and grouped into nodes
//   DiscoveryReceivePath  what dxDiscover does per datagram: dxUdpSocket::Receive
//                         (recvfrom, with a poll only when nothing is queued), parse, group
// Target: RecvfromParseGroup and DiscoveryReceivePath at most 1.5x BareRecvfrom
// (measured: 1.33x and 1.31x; 2.5x for the receive path while it polled first).
//
// CheckUiThread runs the wizard's "Check on network" window on a network whose
// 1,000 nodes answer over one second and reports the longest stretch the UI thread
// was busy (gap between 5 ms probe ticks, and the longest of the window's own calls).
// Target: under 50 ms (measured: 30 to 32 ms on a loaded 2-core machine).
//
// Run in a namespace of its own, e.g.
//   unshare -rn sh -c 'ip link set lo up && scripts/with-display.sh build/bench/bench_net'
#include "net/ArtNet.h"
#include "net/NetPlatform.h"
#include "wizard/NetworkDialog.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

constexpr int REPLIES = 1000;
constexpr int BATCH = 100;  // what the receive buffer holds at once

using Clock = std::chrono::steady_clock;

std::vector<std::vector<std::uint8_t>> Replies()
{
    std::vector<std::vector<std::uint8_t>> replies;
    for (int i = 0; i < REPLIES; ++i)
    {
        dxArtPollReply r;
        r.ip = 0x02000000u + static_cast<std::uint32_t>(i);
        r.shortName = "Node " + std::to_string(i);
        r.longName = "A node of the rig";
        r.numPorts = 2;
        r.portTypes = {dxARTNET_PORT_OUTPUT, dxARTNET_PORT_INPUT, 0, 0};
        r.mac = {0x02, 0, 0, 0, static_cast<std::uint8_t>(i >> 8), static_cast<std::uint8_t>(i)};
        r.hasArtNet4Fields = true;
        r.bindIndex = 1;
        replies.push_back(dxBuildArtPollReply(r));
    }
    return replies;
}

// A sender and a receiver on 127.0.0.1; the receiver is also opened through the
// platform binding for the discovery path.
struct Loopback
{
    int sender = -1;
    int receiver = -1;
    sockaddr_in to{};

    Loopback()
    {
        sender = socket(AF_INET, SOCK_DGRAM, 0);
        receiver = socket(AF_INET, SOCK_DGRAM, 0);
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(receiver, reinterpret_cast<sockaddr*>(&to), sizeof to);
        socklen_t size = sizeof to;
        getsockname(receiver, reinterpret_cast<sockaddr*>(&to), &size);
    }
    ~Loopback()
    {
        close(sender);
        close(receiver);
    }
    void Send(const std::vector<std::vector<std::uint8_t>>& replies, int first, int count)
    {
        for (int i = first; i < first + count; ++i)
            sendto(sender, replies[i].data(), replies[i].size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
};

enum class Mode
{
    Bare,
    ParseGroup,
    DiscoveryPath,
};

// A port of the bench's own for the platform's socket (the namespace is its own).
constexpr std::uint16_t PLATFORM_PORT = 16454;

void Receive(benchmark::State& state, Mode mode)
{
    const auto replies = Replies();
    Loopback net;
    if (net.sender < 0 || net.receiver < 0)
    {
        state.SkipWithError("no UDP socket on 127.0.0.1 (is lo up?)");
        return;
    }
    std::unique_ptr<dxUdpSocket> platformSocket;
    if (mode == Mode::DiscoveryPath)
    {
        dxNetOpenError openError;
        platformSocket = dxNetPlatform::Native().OpenUdp(PLATFORM_PORT, openError);
        if (!platformSocket)
        {
            state.SkipWithError(openError.text.c_str());
            return;
        }
        net.to.sin_port = htons(PLATFORM_PORT);
    }
    std::uint8_t buffer[1024];
    std::size_t total = 0;
    for (auto _ : state)
    {
        dxArtNetNodeList nodes;
        double seconds = 0;
        for (int first = 0; first < REPLIES; first += BATCH)
        {
            net.Send(replies, first, BATCH);
            const auto start = Clock::now();
            for (int i = 0; i < BATCH; ++i)
            {
                std::size_t length = 0;
                std::uint32_t sender = 0;
                if (mode == Mode::DiscoveryPath)
                {
                    std::string error;
                    if (platformSocket->Receive(buffer, sizeof buffer, 1000, length, sender, error) !=
                        dxReceiveStatus::Datagram)
                        continue;
                }
                else
                {
                    sockaddr_in from{};
                    socklen_t size = sizeof from;
                    const ssize_t n =
                        recvfrom(net.receiver, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &size);
                    if (n <= 0)
                        continue;
                    length = static_cast<std::size_t>(n);
                    sender = ntohl(from.sin_addr.s_addr);
                }
                total += length;
                if (mode != Mode::Bare)
                {
                    dxArtPollReply reply;
                    if (dxParseArtPollReply(buffer, length, reply) == dxReplyParse::Ok)
                        nodes.Add(reply, sender);
                }
            }
            seconds += std::chrono::duration<double>(Clock::now() - start).count();
        }
        state.SetIterationTime(seconds);
        if (mode != Mode::Bare && nodes.Size() != REPLIES)
            state.SkipWithError("replies lost");
    }
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations() * REPLIES);
}

}  // namespace

static void BareRecvfrom(benchmark::State& state)
{
    Receive(state, Mode::Bare);
}
static void RecvfromParseGroup(benchmark::State& state)
{
    Receive(state, Mode::ParseGroup);
}
BENCHMARK(BareRecvfrom)->UseManualTime()->Unit(benchmark::kMicrosecond);
static void DiscoveryReceivePath(benchmark::State& state)
{
    Receive(state, Mode::DiscoveryPath);
}
BENCHMARK(RecvfromParseGroup)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(DiscoveryReceivePath)->UseManualTime()->Unit(benchmark::kMicrosecond);

namespace {

// A network in real time for the UI check: one interface, and after the first ArtPoll
// 1,000 nodes answer, one per millisecond. Used from the check's worker thread only.
class TimedNet : public dxNetPlatform
{
public:
    bool ListInterfaces(std::vector<dxNetInterface>& out, std::string&) override
    {
        out = {{"eth0", 0x02000001u, 0xFF000000u}};
        return true;
    }
    std::unique_ptr<dxUdpSocket> OpenUdp(std::uint16_t, dxNetOpenError&) override;

    std::vector<std::vector<std::uint8_t>> replies = Replies();
};

class TimedSocket : public dxUdpSocket
{
public:
    explicit TimedSocket(TimedNet& net) : m_Net(net) {}
    bool SendTo(std::uint32_t, std::uint16_t, const std::uint8_t* data, std::size_t length, std::string&) override
    {
        if (!m_Started && dxIsArtPoll(data, length))
        {
            m_Started = true;
            m_Start = Clock::now();
        }
        return true;
    }
    dxReceiveStatus Receive(std::uint8_t* buffer, std::size_t capacity, int timeoutMs, std::size_t& length,
                            std::uint32_t& from, std::string&) override
    {
        const auto limit = Clock::now() + std::chrono::milliseconds(timeoutMs);
        if (m_Started && m_Next < m_Net.replies.size())
        {
            const auto due = m_Start + std::chrono::milliseconds(m_Next);
            if (due <= limit)
            {
                std::this_thread::sleep_until(due);
                const auto& r = m_Net.replies[m_Next++];
                length = std::min(capacity, r.size());
                std::copy(r.begin(), r.begin() + static_cast<std::ptrdiff_t>(length), buffer);
                from = 0x02000000u + static_cast<std::uint32_t>(m_Next);
                return dxReceiveStatus::Datagram;
            }
        }
        std::this_thread::sleep_until(limit);
        return dxReceiveStatus::TimedOut;
    }

private:
    TimedNet& m_Net;
    bool m_Started = false;
    Clock::time_point m_Start;
    std::size_t m_Next = 0;
};

std::unique_ptr<dxUdpSocket> TimedNet::OpenUdp(std::uint16_t, dxNetOpenError&)
{
    return std::make_unique<TimedSocket>(*this);
}

}  // namespace

static void CheckUiThread(benchmark::State& state)
{
    double worstGapMs = 0, worstStartMs = 0, listed = 0;
    for (auto _ : state)
    {
        TimedNet net;
        auto* dialog = new dxNetworkDialog(nullptr, nullptr);
        dialog->SetPlatform(&net);
        dialog->SetWindowMs(1500);
        dialog->wxDialog::Show(true);

        // The probe: a 5 ms timer on the UI thread; a long call shows as a long gap.
        wxTimer probe;
        Clock::time_point last = Clock::now();
        double gapMs = 0;
        probe.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            const auto now = Clock::now();
            gapMs = std::max(gapMs, std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
        });
        probe.Start(5);

        const auto start = Clock::now();
        dialog->StartCheck();
        worstStartMs = std::max(worstStartMs, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        last = Clock::now();
        wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        while (dialog->IsChecking() || dialog->GetListedNodes().empty())
        {
            loop->DispatchTimeout(5);
            wxTheApp->ProcessPendingEvents();
            if (Clock::now() - start > std::chrono::seconds(10))
                break;
        }
        // A few more ticks after the result is shown.
        for (int i = 0; i < 5; ++i)
            loop->DispatchTimeout(5);
        probe.Stop();
        worstGapMs = std::max(worstGapMs, gapMs);
        listed = static_cast<double>(dialog->GetListedNodes().size());
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        dialog->Destroy();
        wxTheApp->ProcessPendingEvents();
    }
    state.counters["longest_ui_gap_ms"] = worstGapMs;
    state.counters["start_check_ms"] = worstStartMs;
    state.counters["nodes_listed"] = listed;
    if (worstGapMs >= 50)
        state.SkipWithError("the UI thread was busy for 50 ms or more");
}
BENCHMARK(CheckUiThread)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
