// The rig checked on the network against the discovery alone, side by side in one run,
// on a stand-in network of 1,000 nodes (the socket binding the tests replace): each
// node answers every ArtPoll once per port, the answers spread over the first second
// as real nodes spread them.
//   DiscoverAlone     --discover over the rig, its window as long as the check's;
//   RigCheckNetwork   --rig PLAN --check-network with a plan of those 1,000 nodes
//                     (name, address, mask and mac each): the plan read and checked,
//                     one discovery that ends once every planned node answered, each
//                     row compared with its node.
// Both are timed on the clock (what the user waits) and on the command's own CPU time
// (cpu_ms: what it computes; the stand-in nodes cost none of it).
// The check must stay within 1.5x the discovery alone.
#include "cli/CommandLine.h"
#include "cli/NetworkCommands.h"
#include "net/ArtNet.h"
#include "net/NetPlatform.h"

#include <benchmark/benchmark.h>

#include <wx/filename.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <deque>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

constexpr int NODES = 1000;
constexpr int WINDOW_SECONDS = 2;
constexpr std::uint32_t HOST = 0x02000001u;  // 2.0.0.1/8
using Clock = std::chrono::steady_clock;

std::array<std::uint8_t, 6> MacOf(int i)
{
    return {0x02, 0x4B, 0x4F, 0, static_cast<std::uint8_t>(i >> 8), static_cast<std::uint8_t>(i)};
}

std::uint32_t IpOf(int i)
{
    return 0x02000100u + static_cast<std::uint32_t>(i);
}

std::vector<std::uint8_t> Reply(int i, int bind)
{
    dxArtPollReply r;
    r.ip = IpOf(i);
    r.shortName = "Node " + std::to_string(i);
    r.longName = "A node of the rig";
    r.numPorts = 1;
    r.portTypes = {bind == 1 ? dxARTNET_PORT_OUTPUT : dxARTNET_PORT_INPUT, 0, 0, 0};
    r.mac = MacOf(i);
    r.hasArtNet4Fields = true;
    r.bindIndex = static_cast<std::uint8_t>(bind);
    return dxBuildArtPollReply(r);
}

// Answers queued at a poll, each with the time it arrives.
struct Wire
{
    std::vector<std::vector<std::uint8_t>> replies;  // two per node, built once
    std::deque<std::pair<Clock::time_point, const std::vector<std::uint8_t>*>> queued;
};

class StandInSocket : public dxUdpSocket
{
public:
    explicit StandInSocket(Wire& wire) : m_Wire(wire) {}

    bool SendTo(std::uint32_t, std::uint16_t, const std::uint8_t* data, std::size_t length, std::string&) override
    {
        if (!dxIsArtPoll(data, length) || !m_Wire.queued.empty())
            return true;  // a repeated poll while answers are still under way: they answer once
        const Clock::time_point now = Clock::now();
        for (std::size_t k = 0; k < m_Wire.replies.size(); ++k)
            m_Wire.queued.emplace_back(now + std::chrono::microseconds(k * 1000000 / m_Wire.replies.size()),
                                       &m_Wire.replies[k]);
        return true;
    }

    dxReceiveStatus Receive(std::uint8_t* buffer, std::size_t capacity, int timeoutMs, std::size_t& length,
                            std::uint32_t& from, std::string&) override
    {
        const Clock::time_point limit = Clock::now() + std::chrono::milliseconds(timeoutMs);
        if (m_Wire.queued.empty() || m_Wire.queued.front().first > limit)
        {
            std::this_thread::sleep_until(limit);
            return dxReceiveStatus::TimedOut;
        }
        std::this_thread::sleep_until(m_Wire.queued.front().first);
        const std::vector<std::uint8_t>& d = *m_Wire.queued.front().second;
        m_Wire.queued.pop_front();
        length = std::min(capacity, d.size());
        std::copy(d.begin(), d.begin() + long(length), buffer);
        from = (std::uint32_t(d[10]) << 24) | (std::uint32_t(d[11]) << 16) | (std::uint32_t(d[12]) << 8) | d[13];
        return dxReceiveStatus::Datagram;
    }

private:
    Wire& m_Wire;
};

class StandInNetwork : public dxNetPlatform
{
public:
    StandInNetwork()
    {
        for (int i = 0; i < NODES; ++i)
            for (int bind = 1; bind <= 2; ++bind)
                m_Wire.replies.push_back(Reply(i, bind));
    }
    bool ListInterfaces(std::vector<dxNetInterface>& out, std::string&) override
    {
        out = {{"eth0", HOST, 0xFF000000u}};
        return true;
    }
    std::unique_ptr<dxUdpSocket> OpenUdp(std::uint16_t, dxNetOpenError&) override
    {
        m_Wire.queued.clear();
        return std::make_unique<StandInSocket>(m_Wire);
    }

private:
    Wire m_Wire;
};

std::string PlanFile()
{
    const std::string path = std::string(wxFileName::CreateTempFileName("kobli-rig-bench").utf8_str());
    std::ofstream f(path, std::ios::binary);
    f << "name,ip,mask,notes,mac\r\n";
    char mac[18];
    for (int i = 0; i < NODES; ++i)
    {
        const auto m = MacOf(i);
        std::snprintf(mac, sizeof mac, "%02x:%02x:%02x:%02x:%02x:%02x", m[0], m[1], m[2], m[3], m[4], m[5]);
        f << "Node " << i << ",2.0." << (IpOf(i) >> 8 & 0xFF) << '.' << (IpOf(i) & 0xFF) << ",255.0.0.0,Truss " << i
          << ',' << mac << "\r\n";
    }
    return path;
}

double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void Run(benchmark::State& state, bool rig)
{
    StandInNetwork network;
    dxNetPlatform::SetDefault(&network);
    dxOptions options;
    options.discoverSeconds = WINDOW_SECONDS;
    options.checkSeconds = WINDOW_SECONDS;
    options.command = dxCommand::CheckNetwork;
    const std::string plan = rig ? PlanFile() : std::string();
    options.rigPlan = plan;
    const dxHeadlessHooks hooks;
    double cpu = 0;
    for (auto _ : state)
    {
        std::ostringstream out, err;
        const double before = ThreadCpuMs();
        const int rc = rig ? dxRunRigNetworkCheck(options, out, err, hooks) : dxRunDiscover(options, out, err, hooks);
        cpu += ThreadCpuMs() - before;
        if (rc != dxEXIT_OK)
            state.SkipWithError(("exit " + std::to_string(rc) + ": " + err.str()).c_str());
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu / double(state.iterations()));
    dxNetPlatform::SetDefault(nullptr);
    if (!plan.empty())
        std::remove(plan.c_str());
}

void BM_DiscoverAlone(benchmark::State& state)
{
    Run(state, false);
}

void BM_RigCheckNetwork(benchmark::State& state)
{
    Run(state, true);
}

}  // namespace

BENCHMARK(BM_DiscoverAlone)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_RigCheckNetwork)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
