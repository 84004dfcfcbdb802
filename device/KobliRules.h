// The rules every setting of the node must meet: ranges, defaults and what makes a
// value programmable. Pages, the configuration file and programming all ask here, so
// each limit exists once. Pure functions; nothing here touches the link.
#pragma once

#include "device/Ipv4.h"

#include <wx/string.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The settings the user sets, as the wizard's pages name them.
enum class dxKobliField
{
    Name,
    IpAddress,
    SubnetMask,
    DhcpServer,
    RemoteEnabled,
    LedAddress,
    Port1Mode,
    Port1Universe,  // type and universe ID together: one universe word on the wire
    Port2Mode,
    Port2Universe,
};

// What a check of one value found. A warning is shown but does not stop programming.
struct dxFieldCheck
{
    enum Level
    {
        Valid,
        Warning,
        Invalid,
    };
    Level level = Valid;
    wxString why;  // empty when Valid; one sentence for the field's tool tip otherwise

    bool IsValid() const { return level != Invalid; }
};

// One value that stops programming (or, with level Warning, only deserves a look).
struct dxKobliProblem
{
    dxKobliField field;
    dxFieldCheck check;
};

// ---- limits -------------------------------------------------------------------
constexpr unsigned dxLED_ADDRESS_MAX = 512;   // DMX start address of the RGB LED; 0 = status LED
constexpr unsigned dxLED_FIELD_MAX = 0xFFFF;  // what the record's LED field can carry
constexpr unsigned dxUNIVERSE_FIELD_MAX = 0xFFFF;
constexpr std::size_t dxADDRESS_TEXT_MAX = 32;  // longer address texts are not typos but junk

struct dxUniverseRange
{
    unsigned min;
    unsigned max;
    unsigned fallback;  // what a port takes when switched to this protocol with an ID it cannot carry
};
// Universe IDs each protocol carries: Art-Net 0..255 (sub-net in the high, universe
// in the low four bits), sACN 1..63999, ShowNet 0..127. False for an unknown type.
bool dxGetUniverseRange(int type, dxUniverseRange& range);
// The ID kept when the port switches to `type`: id itself when in range, else the
// protocol's fallback. An unknown type returns id.
unsigned dxUniverseForType(int type, unsigned id);

// Art-Net splits its universe ID into the sub-net (high nibble) and the universe
// within the sub-net (low nibble); the port-address a console patches is
// net << 8 | sub-net << 4 | universe, and the node never carries the net (always 0).
constexpr unsigned dxArtNetSubNet(unsigned id)
{
    return (id >> 4) & 0x0F;
}
constexpr unsigned dxArtNetUniverse(unsigned id)
{
    return id & 0x0F;
}
constexpr unsigned dxARTNET_NIBBLE_MAX = 15;

// ---- checks -------------------------------------------------------------------
// Ones from the top, then only zeros.
bool dxIsContiguousMask(std::uint32_t mask);
// Both addresses exactly "0.0.0.0": the node takes its address from the network.
bool dxIsDynamicAddress(const wxString& ip, const wxString& mask);
extern const char* const dxDYNAMIC_ADDRESS;  // "0.0.0.0"
// The static address "Set to Default" gives: 2.x.y.z from the last three bytes of
// the hardware address, with mask 255.0.0.0.
wxString dxDefaultStaticAddress(const std::array<std::uint8_t, 6>& mac);
constexpr dxIpv4 dxDefaultStaticIp(const std::array<std::uint8_t, 6>& mac)
{
    return dxIpv4FromOctets(2, mac[3], mac[4], mac[5]);
}
extern const char* const dxDEFAULT_STATIC_MASK;

// Check of each setting; `dynamic` is dxIsDynamicAddress of the current pair. A
// static address needs both values: an IP address or a mask of 0.0.0.0 beside a set
// other one is invalid, and so is a mask with gaps (255.0.255.0).
dxFieldCheck dxCheckAddress(const wxString& text, bool dynamic);
dxFieldCheck dxCheckMask(const wxString& text, bool dynamic);

// Addresses that parse but that no node can use as its own fixed address (0.0.0.0,
// loopback, multicast, the network and broadcast address of its mask...) and masks that
// leave no network (0.0.0.0, 255.255.255.255): one table of rules, each with its reason.
// `field` says which of the pair a rule refuses.
struct dxAddressRule
{
    dxKobliField field;  // IpAddress or SubnetMask
    bool (*refuses)(std::uint32_t ip, std::uint32_t mask);
    const char* why;  // a sentence; %s is the refused text
};
const std::vector<dxAddressRule>& dxAddressRules();
// The first rule of the table that refuses `field` of the static pair; Valid when both
// parse and none does (and when either does not parse: dxCheckAddress says why).
dxFieldCheck dxCheckStaticPair(dxKobliField field, const wxString& ip, const wxString& mask);
// An address as typed, without the spaces around it (what the pages and the command
// line store: surrounding spaces are no reason to refuse an address).
wxString dxTrimAddress(const wxString& text);

// A number typed into a field that shows a setting as a number (LED address, a
// universe ID, an Art-Net sub-net or universe within it), checked before it becomes
// the setting's value: Valid when `max` >= typed >= `min`, else Invalid with the
// reason: `sentence` (marked with wxTRANSLATE, translated here) filled with the
// typed number, `min` and `max` (three %lld), a whole sentence in every language.
dxFieldCheck dxCheckTypedNumber(long long typed, long long min, long long max, const char* sentence);
// A number typed as the universe of a port that carries protocol `type`: the reason
// names the protocol's own range, whatever the field could hold.
dxFieldCheck dxCheckTypedUniverse(int type, long long typed);
dxFieldCheck dxCheckLedAddress(unsigned led);
dxFieldCheck dxCheckUniverse(int type, unsigned id);
// A name is at most dxKOBLI_NAME_MAX_LENGTH characters the name field can hold, none
// of them a control character (codes 0 to 31, 127 and 128 to 159).
dxFieldCheck dxCheckName(const wxString& name);
