// Art-Net discovery packets: building ArtPoll, parsing ArtPollReply defensively, and
// gathering replies into one entry per node (IP and hardware address). Plain values
// and byte buffers; nothing here touches a socket.
#pragma once

#include "device/Ipv4.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

constexpr std::uint16_t dxARTNET_PORT = 6454;
constexpr std::uint16_t dxARTNET_OP_POLL = 0x2000;
constexpr std::uint16_t dxARTNET_OP_POLL_REPLY = 0x2100;
constexpr std::uint16_t dxARTNET_PROTOCOL_VERSION = 14;
constexpr std::size_t dxARTPOLL_SIZE = 14;
constexpr std::size_t dxARTPOLLREPLY_MIN_SIZE = 207;  // everything up to the hardware address
constexpr std::size_t dxARTPOLLREPLY_SIZE = 239;      // Art-Net 4
constexpr std::size_t dxARTNET_SHORT_NAME_SIZE = 18;
constexpr std::size_t dxARTNET_LONG_NAME_SIZE = 64;

// PortTypes bits and Status2 bits of ArtPollReply.
constexpr std::uint8_t dxARTNET_PORT_OUTPUT = 0x80;
constexpr std::uint8_t dxARTNET_PORT_INPUT = 0x40;
constexpr std::uint8_t dxARTNET_GOOD_OUTPUT_SACN = 0x01;
constexpr std::uint8_t dxARTNET_STATUS2_DHCP_USED = 0x02;
constexpr std::uint8_t dxARTNET_STATUS2_DHCP_CAPABLE = 0x04;
constexpr std::uint8_t dxARTNET_STATUS2_PORT_ADDRESS_15 = 0x08;

// The 14-byte ArtPoll: ID, OpCode 0x2000, protocol version 14, flags 0x02 (reply on
// change), priority 0.
std::vector<std::uint8_t> dxBuildArtPoll();
// True for a datagram that is an ArtPoll (ID and OpCode; at least 12 bytes).
bool dxIsArtPoll(const std::uint8_t* data, std::size_t length);

// One ArtPollReply as sent. Fields beyond the first 207 bytes are optional: a short
// reply leaves them at zero and says so in hasArtNet4Fields.
struct dxArtPollReply
{
    std::uint32_t ip = 0;  // first number of the dotted form in the top byte
    std::uint16_t udpPort = dxARTNET_PORT;
    std::uint16_t version = 0;  // VersInfo, the firmware version
    std::uint8_t netSwitch = 0;
    std::uint8_t subSwitch = 0;
    std::uint16_t oem = 0;
    std::uint8_t status1 = 0;
    std::string shortName;  // UTF-8; the wire's bytes taken as Latin-1, control characters as '?'
    std::string longName;
    std::uint16_t numPorts = 0;
    std::array<std::uint8_t, 4> portTypes{};
    std::array<std::uint8_t, 4> goodInput{};
    std::array<std::uint8_t, 4> goodOutputA{};
    std::array<std::uint8_t, 4> swIn{};
    std::array<std::uint8_t, 4> swOut{};
    std::uint8_t style = 0;
    std::array<std::uint8_t, 6> mac{};
    bool hasArtNet4Fields = false;  // BindIp, BindIndex and Status2 were present
    std::uint32_t bindIp = 0;
    std::uint8_t bindIndex = 0;
    std::uint8_t status2 = 0;
};

// Why a datagram was not taken as a reply.
enum class dxReplyParse
{
    Ok,
    TooShort,     // fewer than dxARTPOLLREPLY_MIN_SIZE bytes (or not even an Art-Net header)
    NotArtNet,    // the ID is not "Art-Net\0"
    OtherOpCode,  // Art-Net, but not ArtPollReply
};

// Parses `length` bytes at `data` (may be null when length is 0). Reads no byte
// beyond `length`; bytes beyond the Art-Net 4 layout are ignored. On anything but Ok,
// `reply` is left as it was.
dxReplyParse dxParseArtPollReply(const std::uint8_t* data, std::size_t length, dxArtPollReply& reply);
// The 239-byte wire form of `reply` (names cut to their fields, always zero-ended).
std::vector<std::uint8_t> dxBuildArtPollReply(const dxArtPollReply& reply);

// Port-Address of a port: Net (7 bits) << 8 | Sub-Net << 4 | Universe.
constexpr std::uint16_t dxArtNetPortAddress(std::uint8_t net, std::uint8_t subNet, std::uint8_t universe)
{
    return static_cast<std::uint16_t>(((net & 0x7Fu) << 8) | ((subNet & 0x0Fu) << 4) | (universe & 0x0Fu));
}

// One DMX port of a node as its replies describe it.
struct dxArtNetPort
{
    bool output = false;  // false: input
    bool sacn = false;    // GoodOutputA bit 0: the port's data goes as sACN
    std::uint16_t portAddress = 0;
    std::uint8_t bindIndex = 0;  // which reply of the node listed it
    std::uint8_t index = 0;      // its place (0..3) in that reply
};

// One node: every reply with the same IP and hardware address.
struct dxArtNetNode
{
    std::uint32_t ip = 0;
    std::array<std::uint8_t, 6> mac{};
    std::uint32_t from = 0;  // source address of its first reply
    std::string shortName;
    std::string longName;
    std::uint16_t firmware = 0;
    bool hasStatus2 = false;
    bool dhcpUsed = false;
    bool dhcpCapable = false;
    std::vector<dxArtNetPort> ports;  // by bind index, then place in the reply
    unsigned replies = 0;
};

// Replies gathered into nodes. Adding costs one hash look-up per reply.
class dxArtNetNodeList
{
public:
    // Adds one reply received from `from`. A reply repeating a bind index already
    // seen for its node replaces that reply's ports (a node answers every poll).
    void Add(const dxArtPollReply& reply, std::uint32_t from);
    // The nodes in the order they first answered.
    const std::vector<dxArtNetNode>& Nodes() const { return m_Nodes; }
    std::size_t Size() const { return m_Nodes.size(); }
    // The first node with this hardware address (null when none answered).
    const dxArtNetNode* FindByMac(const std::array<std::uint8_t, 6>& mac) const;
    void Clear();

private:
    std::vector<dxArtNetNode> m_Nodes;
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> m_Index;  // hash of ip and mac -> nodes
};

// "02:4b:4f:0a:0b:0c" of a hardware address (an address's dotted form: device/Ipv4.h).
std::string dxMacText(const std::array<std::uint8_t, 6>& mac);
// Firmware version as "major.minor" of VersInfo's two bytes.
std::string dxFirmwareText(std::uint16_t version);
