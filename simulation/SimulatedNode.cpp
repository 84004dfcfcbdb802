/*
 * Simulates a node answering Art-Net polls. A record source gives the node's current record: it is
 * read from a file-backed or in-memory simulated node, and the file-backed one has its network
 * faults applied. dxArtNetResponder runs a thread that receives datagrams on the Art-Net port and
 * sends that record's replies. dxSetSimulatedNetworkNode registers a discovery companion whose
 * constructor reads the record once and starts a responder with that fixed copy. The port is
 * therefore held only while that companion exists.
 */
#include "simulation/SimulatedNode.h"

#include "simulation/KobliSimulation.h"
#include "Object/Utf8.h"
#include "net/ArtNet.h"
#include "net/Discovery.h"
#include "device/KobliSettings.h"
#include "net/KobliOnNetwork.h"

#include <wx/ffile.h>
#include <wx/intl.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/tokenzr.h>

#include <vector>

dxArtNetResponder::dxArtNetResponder(dxNetPlatform& platform, dxNetworkRecordSource source)
    : m_Platform(platform), m_Source(std::move(source))
{
}

dxArtNetResponder::~dxArtNetResponder()
{
    Stop();
}

bool dxArtNetResponder::Start(std::string& error)
{
    // A second Start while the thread is joinable reports success without opening another socket.
    if (m_Thread.joinable())
        return true;
    dxNetOpenError openError;
    m_Socket = m_Platform.OpenUdp(dxARTNET_PORT, openError);
    if (!m_Socket)
    {
        error = openError.text;
        return false;
    }
    // Cleared before the thread starts so that a responder stopped earlier can start again.
    m_Stop = false;
    m_Thread = std::thread([this] { Run(); });
    return true;
}

void dxArtNetResponder::Stop()
{
    // Set before joining, so Run sees it after its current receive returns and ends. The socket is
    // released only once the thread no longer uses it.
    m_Stop = true;
    if (m_Thread.joinable())
        m_Thread.join();
    m_Socket.reset();
}

// Each receive waits with the 20 passed to Receive, so m_Stop is checked between receives even
// when no datagram arrives.
void dxArtNetResponder::Run()
{
    std::uint8_t buffer[1024];
    while (!m_Stop)
    {
        std::size_t length = 0;
        std::uint32_t from = 0;
        std::string error;
        const dxReceiveStatus status = m_Socket->Receive(buffer, sizeof buffer, 20, length, from, error);
        // A failed receive ends the thread; it is joined only by Stop or destruction.
        if (status == dxReceiveStatus::Failed)
            return;
        if (status != dxReceiveStatus::Datagram || !dxIsArtPoll(buffer, length))
            continue;
        dxKobliRecord record;
        if (!m_Source || !m_Source(record))
            continue;  // an unplugged node does not answer
        // A node at a static address hears only polls of its own network (its
        // broadcast, or its address from a neighbour): the poller's directed broadcast
        // of another network never reaches its IP stack, and it could not answer a
        // poller outside its network anyway, having no gateway.
        if (!dxRecordIsDynamic(record) && ((from ^ record.m_IpAddress) & record.m_SubnetMask) != 0)
            continue;
        std::uint32_t to = from;
        std::vector<dxNetInterface> interfaces;
        if (m_Platform.ListInterfaces(interfaces, error))
            for (const dxNetInterface& i : interfaces)
                if (i.Contains(from) && i.Broadcast() != 0)
                {
                    to = i.Broadcast();
                    break;
                }
        // Each reply is sent as its own datagram. Send errors are ignored, and the poll still
        // counts as answered.
        for (const dxArtPollReply& reply : dxKobliReplies(record))
        {
            const std::vector<std::uint8_t> bytes = dxBuildArtPollReply(reply);
            m_Socket->SendTo(to, dxARTNET_PORT, bytes.data(), bytes.size(), error);
        }
        ++m_Answered;
    }
}

dxNetworkFaults dxNetworkFaults::Parse(const wxString& text)
{
    dxNetworkFaults faults;
    // wxTOKEN_STRTOK skips empty tokens, so blank lines and CRLF endings yield no empty lines.
    wxStringTokenizer lines(text, "\r\n", wxTOKEN_STRTOK);
    while (lines.HasMoreTokens())
    {
        const wxString line = lines.GetNextToken().Trim().Trim(false);
        if (line == "net-silent")
            faults.silent = true;
        else if (line.StartsWith("net-alter "))
        {
            dxKobliField field;
            // The key starts after the 10 characters of "net-alter ". An unknown key is skipped,
            // and a repeated key is added again.
            if (dxFieldFromKey(std::string(line.Mid(10).Trim(false).utf8_str()), field))
                faults.alter.push_back(field);
        }
    }
    return faults;
}

bool dxNetworkFaults::Apply(dxKobliRecord& record) const
{
    // Silent leaves the record untouched and returns false, so the source reports no record, as an
    // unplugged node would.
    if (silent)
        return false;
    // The record goes through its encoded report block so that each fault changes the bytes, then
    // it is decoded back.
    unsigned char block[dxKOBLI_REPORT_DATA_SIZE] = {};
    record.Encode(block);
    for (dxKobliField field : alter)
        dxAlterRecordField(field, block);
    record = dxKobliRecord::Decode(block);
    return true;
}

dxNetworkRecordSource dxSimulatedRecordSource(dxKobliSimulation& simulation, const wxString& path)
{
    std::shared_ptr<dxHidSimNode> node;
    // A path gives a new file-backed node; an empty path shares the simulation's in-memory node.
    if (!path.empty())
        node = std::make_shared<dxHidFileNode>(path);
    else
        node = simulation.MemoryNode();
    return [node, path](dxKobliRecord& record) {
        unsigned char block[dxKOBLI_REPORT_DATA_SIZE] = {};
        if (!node || !node->GetFeature(0, block, sizeof block))
            return false;
        record = dxKobliRecord::Decode(block);
        // Only file-backed nodes read a fault file, and they read it again on every call. A
        // missing or unreadable file leaves the text empty, which gives no faults, so the record
        // is returned as read.
        if (path.empty())
            return true;
        // Silences the toolkit's log messages about the fault file while this scope lasts.
        wxLogNull quiet;
        wxFFile knobs;
        wxString text;
        if (wxFileExists(path + ".fault") && knobs.Open(path + ".fault", "r"))
            knobs.ReadAll(&text);
        return dxNetworkFaults::Parse(text).Apply(record);
    };
}

namespace {
// The simulated node answering during one discovery.
class SimulatedNodeAnswering : public dxDiscoveryCompanion
{
public:
    explicit SimulatedNodeAnswering(const dxNetworkRecordSource& source)
    {
        // The record is read here, on the thread that programs the node.
        dxKobliRecord record;
        // A source with no record leaves neither a responder nor an error, so Problem stays empty
        // and nothing answers.
        if (!source(record))
            return;
        // The responder answers with a copy taken now, so its thread never calls the source.
        m_Responder = std::make_unique<dxArtNetResponder>(dxNetPlatform::Default(), [record](dxKobliRecord& out) {
            out = record;
            return true;
        });
        // On failure the error is kept for Problem and the responder is dropped.
        if (!m_Responder->Start(m_Error))
            m_Responder.reset();
    }

    wxString Problem() const override
    {
        return m_Error.empty()
                   ? wxString()
                   : wxString::Format(_("the simulated Kobli cannot answer on the network: %s"), dxFromBytes(m_Error));
    }

private:
    std::unique_ptr<dxArtNetResponder> m_Responder;
    std::string m_Error;
};
}  // namespace

void dxSetSimulatedNetworkNode(dxNetworkRecordSource source)
{
    // An empty source removes any companion set earlier.
    if (!source)
    {
        dxSetDiscoveryCompanion(nullptr);
        return;
    }
    // Each discovery builds a new companion, which reads the record from the copied source at that
    // moment.
    dxSetDiscoveryCompanion([source] { return std::make_unique<SimulatedNodeAnswering>(source); });
}
