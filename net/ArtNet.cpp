/*
 * Reads and writes Art-Net poll and poll-reply packets and gathers the nodes that answer.
 * dxParseArtPollReply checks the identifier, the op code and the length, then copies each field
 * from its fixed offset: the op code and UDP port are little-endian, while the version, OEM code
 * and port count are big-endian. dxBuildArtPollReply writes the same layout back.
 * dxArtNetNodeList::Add merges each reply into one node per IP and MAC pair, with m_Index mapping
 * a hash of that pair to positions in m_Nodes.
 */
#include "net/ArtNet.h"

#include "Object/Utf8.h"
#include "device/KobliRecord.h"

#include <algorithm>
#include <cstring>

namespace {

// The trailing zero belongs to the identifier and is compared with the rest, so "Art-Net" followed
// by any other byte does not match.
const std::uint8_t ARTNET_ID[8] = {'A', 'r', 't', '-', 'N', 'e', 't', 0};

// Offsets in ArtPollReply.
enum
{
    OFF_OPCODE = 8,
    OFF_IP = 10,
    OFF_PORT = 14,
    OFF_VERSION = 16,
    OFF_NET = 18,
    OFF_SUB = 19,
    OFF_OEM = 20,
    OFF_STATUS1 = 23,
    OFF_SHORT_NAME = 26,
    OFF_LONG_NAME = 44,
    OFF_NUM_PORTS = 172,
    OFF_PORT_TYPES = 174,
    OFF_GOOD_INPUT = 178,
    OFF_GOOD_OUTPUT_A = 182,
    OFF_SW_IN = 186,
    OFF_SW_OUT = 190,
    OFF_STYLE = 200,
    OFF_MAC = 201,
    // The bind IP, bind index and Status2 fields are read only when the reply reaches OFF_STATUS2.
    OFF_BIND_IP = 207,
    OFF_BIND_INDEX = 211,
    OFF_STATUS2 = 212,
};

// The first byte is the low one: bytes {0x00, 0x21} give 0x2100.
std::uint16_t Le16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint16_t Be16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

// The address bytes travel in dotted order.
std::uint32_t Dotted(const std::uint8_t* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

void PutDotted(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

// The field up to its first zero byte, bytes as Latin-1 characters in UTF-8; control
// characters become '?' so that a name never moves a terminal's cursor.
std::string NameText(const std::uint8_t* p, std::size_t size)
{
    std::string text;
    for (std::size_t i = 0; i < size && p[i] != 0; ++i)
    {
        const std::uint8_t c = p[i];
        if (c < 0x20 || c == 0x7F)
            text += '?';
        else if (c < 0x80)
            text += static_cast<char>(c);
        else if (c < 0xA0)
            text += '?';  // C1 controls
        else
        {
            // A Latin-1 byte of 0xA0 or above becomes two UTF-8 bytes: 0xE9 gives 0xC3 0xA9.
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
}

// UTF-8 back to one byte per character (Latin-1; others as '?'), cut so that the
// field keeps a zero at its end.
void PutName(std::uint8_t* p, std::size_t size, const std::string& text)
{
    std::size_t n = 0;
    // Stopping at n + 1 < size leaves the field's last byte unwritten, so it keeps the zero from
    // the caller's zero-filled buffer. An 18-byte field takes at most 17 characters.
    for (std::size_t i = 0; i < text.size() && n + 1 < size; ++i)
    {
        // Continuation bytes match no branch and are skipped, so a three-byte sequence yields a
        // single '?'. A lead byte at the very end of the text also becomes '?'.
        const std::uint8_t c = static_cast<std::uint8_t>(text[i]);
        if (c < 0x80)
            p[n++] = c;
        else if ((c & 0xE0) == 0xC0 && i + 1 < text.size())
        {
            // C3 A9 decodes to 0xE9 and is kept. C4 80 decodes to 0x100, which does not fit in a
            // byte, so it becomes '?'.
            const unsigned code = ((c & 0x1Fu) << 6) | (static_cast<std::uint8_t>(text[i + 1]) & 0x3Fu);
            p[n++] = code <= 0xFF ? static_cast<std::uint8_t>(code) : '?';
            ++i;
        }
        else if ((c & 0xC0) != 0x80)
            p[n++] = '?';  // a longer sequence: the rest of its bytes are skipped
    }
}

// The MAC is packed into 48 bits, then mixed and XORed with the IP. Different pairs can share a
// key, which is why Add still compares ip and mac inside a slot.
std::uint64_t KeyOf(std::uint32_t ip, const std::array<std::uint8_t, 6>& mac)
{
    std::uint64_t m = 0;
    for (std::uint8_t b : mac)
        m = (m << 8) | b;
    return (m * 0x9E3779B97F4A7C15ull) ^ ip;
}

}  // namespace

std::vector<std::uint8_t> dxBuildArtPoll()
{
    // Zero-filled, so every byte not set below is zero.
    std::vector<std::uint8_t> poll(dxARTPOLL_SIZE, 0);
    std::memcpy(poll.data(), ARTNET_ID, sizeof ARTNET_ID);
    // The op code is stored low byte first, but the protocol version high byte first.
    poll[8] = dxARTNET_OP_POLL & 0xFF;
    poll[9] = dxARTNET_OP_POLL >> 8;
    poll[10] = dxARTNET_PROTOCOL_VERSION >> 8;
    poll[11] = dxARTNET_PROTOCOL_VERSION & 0xFF;
    poll[12] = 0x02;  // send ArtPollReply on change
    poll[13] = 0;     // diagnostics priority
    return poll;
}

bool dxIsArtPoll(const std::uint8_t* data, std::size_t length)
{
    // Twelve bytes cover the identifier, the op code and the version, but only the first two are
    // checked.
    return length >= 12 && std::memcmp(data, ARTNET_ID, sizeof ARTNET_ID) == 0 &&
           Le16(data + OFF_OPCODE) == dxARTNET_OP_POLL;
}

dxReplyParse dxParseArtPollReply(const std::uint8_t* data, std::size_t length, dxArtPollReply& out)
{
    // Ten bytes are the least needed to read the identifier and the op code at offsets 8 and 9.
    if (data == nullptr || length < 10)
        return dxReplyParse::TooShort;
    if (std::memcmp(data, ARTNET_ID, sizeof ARTNET_ID) != 0)
        return dxReplyParse::NotArtNet;
    if (Le16(data + OFF_OPCODE) != dxARTNET_OP_POLL_REPLY)
        return dxReplyParse::OtherOpCode;
    // The full size is checked only after the op code, so a truncated reply reports TooShort
    // rather than a mismatch.
    if (length < dxARTPOLLREPLY_MIN_SIZE)
        return dxReplyParse::TooShort;

    // The reply is built in a local, so `out` is left untouched on every failing return.
    dxArtPollReply r;
    r.ip = Dotted(data + OFF_IP);
    r.udpPort = Le16(data + OFF_PORT);
    r.version = Be16(data + OFF_VERSION);
    r.netSwitch = data[OFF_NET];
    r.subSwitch = data[OFF_SUB];
    r.oem = Be16(data + OFF_OEM);
    r.status1 = data[OFF_STATUS1];
    r.shortName = NameText(data + OFF_SHORT_NAME, dxARTNET_SHORT_NAME_SIZE);
    r.longName = NameText(data + OFF_LONG_NAME, dxARTNET_LONG_NAME_SIZE);
    r.numPorts = Be16(data + OFF_NUM_PORTS);
    std::memcpy(r.portTypes.data(), data + OFF_PORT_TYPES, 4);
    std::memcpy(r.goodInput.data(), data + OFF_GOOD_INPUT, 4);
    std::memcpy(r.goodOutputA.data(), data + OFF_GOOD_OUTPUT_A, 4);
    std::memcpy(r.swIn.data(), data + OFF_SW_IN, 4);
    std::memcpy(r.swOut.data(), data + OFF_SW_OUT, 4);
    r.style = data[OFF_STYLE];
    std::memcpy(r.mac.data(), data + OFF_MAC, 6);
    // Byte 212 exists only when length > 212, and it covers the bind IP and bind index before it.
    // Otherwise those fields keep their defaults.
    if (length > OFF_STATUS2)
    {
        r.hasArtNet4Fields = true;
        r.bindIp = Dotted(data + OFF_BIND_IP);
        r.bindIndex = data[OFF_BIND_INDEX];
        r.status2 = data[OFF_STATUS2];
    }
    out = std::move(r);
    return dxReplyParse::Ok;
}

std::vector<std::uint8_t> dxBuildArtPollReply(const dxArtPollReply& r)
{
    // Always the full size, Art-Net 4 fields included.
    std::vector<std::uint8_t> b(dxARTPOLLREPLY_SIZE, 0);
    std::memcpy(b.data(), ARTNET_ID, sizeof ARTNET_ID);
    b[OFF_OPCODE] = dxARTNET_OP_POLL_REPLY & 0xFF;
    b[OFF_OPCODE + 1] = dxARTNET_OP_POLL_REPLY >> 8;
    PutDotted(&b[OFF_IP], r.ip);
    b[OFF_PORT] = r.udpPort & 0xFF;
    b[OFF_PORT + 1] = r.udpPort >> 8;
    b[OFF_VERSION] = r.version >> 8;
    b[OFF_VERSION + 1] = r.version & 0xFF;
    b[OFF_NET] = r.netSwitch;
    b[OFF_SUB] = r.subSwitch;
    b[OFF_OEM] = r.oem >> 8;
    b[OFF_OEM + 1] = r.oem & 0xFF;
    b[OFF_STATUS1] = r.status1;
    PutName(&b[OFF_SHORT_NAME], dxARTNET_SHORT_NAME_SIZE, r.shortName);
    PutName(&b[OFF_LONG_NAME], dxARTNET_LONG_NAME_SIZE, r.longName);
    b[OFF_NUM_PORTS] = r.numPorts >> 8;
    b[OFF_NUM_PORTS + 1] = r.numPorts & 0xFF;
    std::memcpy(&b[OFF_PORT_TYPES], r.portTypes.data(), 4);
    std::memcpy(&b[OFF_GOOD_INPUT], r.goodInput.data(), 4);
    std::memcpy(&b[OFF_GOOD_OUTPUT_A], r.goodOutputA.data(), 4);
    std::memcpy(&b[OFF_SW_IN], r.swIn.data(), 4);
    std::memcpy(&b[OFF_SW_OUT], r.swOut.data(), 4);
    b[OFF_STYLE] = r.style;
    std::memcpy(&b[OFF_MAC], r.mac.data(), 6);
    PutDotted(&b[OFF_BIND_IP], r.bindIp);
    b[OFF_BIND_INDEX] = r.bindIndex;
    b[OFF_STATUS2] = r.status2;
    return b;
}

void dxArtNetNodeList::Add(const dxArtPollReply& reply, std::uint32_t from)
{
    // operator[] creates an empty slot list the first time a key is seen.
    std::vector<std::size_t>& slots = m_Index[KeyOf(reply.ip, reply.mac)];
    dxArtNetNode* node = nullptr;
    for (std::size_t i : slots)
        if (m_Nodes[i].ip == reply.ip && m_Nodes[i].mac == reply.mac)
            node = &m_Nodes[i];
    if (!node)
    {
        // Positions are stored rather than pointers, since emplace_back can reallocate m_Nodes.
        // `from` is recorded only from a node's first reply.
        slots.push_back(m_Nodes.size());
        m_Nodes.emplace_back();
        node = &m_Nodes.back();
        node->ip = reply.ip;
        node->mac = reply.mac;
        node->from = from;
    }
    // Node-wide values: the latest reply wins (a node reports the same in each).
    node->shortName = reply.shortName;
    node->longName = reply.longName;
    node->firmware = reply.version;
    // Once any reply has carried Status2, hasStatus2 stays true. The DHCP flags change only with
    // replies that carry Status2.
    node->hasStatus2 = node->hasStatus2 || reply.hasArtNet4Fields;
    if (reply.hasArtNet4Fields)
    {
        node->dhcpUsed = (reply.status2 & dxARTNET_STATUS2_DHCP_USED) != 0;
        node->dhcpCapable = (reply.status2 & dxARTNET_STATUS2_DHCP_CAPABLE) != 0;
    }
    ++node->replies;

    auto& ports = node->ports;
    // Each bind index owns its own ports here. A repeated reply replaces that bind index's ports
    // instead of adding duplicates, and ports of other bind indexes stay.
    ports.erase(std::remove_if(ports.begin(), ports.end(),
                               [&](const dxArtNetPort& p) { return p.bindIndex == reply.bindIndex; }),
                ports.end());
    // The port arrays hold four entries, so a numPorts of 6 reads only 4.
    const unsigned count = std::min<unsigned>(reply.numPorts, 4);
    for (unsigned i = 0; i < count; ++i)
    {
        const std::uint8_t type = reply.portTypes[i];
        const bool sacn = (reply.goodOutputA[i] & dxARTNET_GOOD_OUTPUT_SACN) != 0;
        // A port that can do both is listed once per direction.
        for (const bool output : {true, false})
        {
            // A port type with neither direction bit adds no entry.
            if (!(type & (output ? dxARTNET_PORT_OUTPUT : dxARTNET_PORT_INPUT)))
                continue;
            dxArtNetPort port;
            port.output = output;
            port.sacn = sacn;
            port.portAddress =
                dxArtNetPortAddress(reply.netSwitch, reply.subSwitch, output ? reply.swOut[i] : reply.swIn[i]);
            port.bindIndex = reply.bindIndex;
            port.index = static_cast<std::uint8_t>(i);
            ports.push_back(port);
        }
    }
    // Sorted by bind index, then port index. Stable sorting keeps a port's output entry before its
    // input entry, the order they were pushed.
    std::stable_sort(ports.begin(), ports.end(), [](const dxArtNetPort& a, const dxArtNetPort& b) {
        return a.bindIndex != b.bindIndex ? a.bindIndex < b.bindIndex : a.index < b.index;
    });
}

// A linear scan that returns the first node added with that MAC, even when the same MAC answered
// from several IPs.
const dxArtNetNode* dxArtNetNodeList::FindByMac(const std::array<std::uint8_t, 6>& mac) const
{
    for (const dxArtNetNode& node : m_Nodes)
        if (node.mac == mac)
            return &node;
    return nullptr;
}

void dxArtNetNodeList::Clear()
{
    // Both are cleared together, since m_Index holds positions into m_Nodes.
    m_Nodes.clear();
    m_Index.clear();
}

std::string dxMacText(const std::array<std::uint8_t, 6>& mac)
{
    // Lowercase hex joined by colons, for example "00:1a:2b:3c:4d:5e".
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < mac.size(); ++i)
    {
        if (i)
            text += ':';
        text += digits[mac[i] >> 4];
        text += digits[mac[i] & 0x0F];
    }
    return text;
}

std::string dxFirmwareText(std::uint16_t version)
{
    // The high byte is the major part and the low byte the minor: 0x0102 gives "1.2".
    return std::to_string(version >> 8) + "." + std::to_string(version & 0xFF);
}
