// The node's configuration record as it travels in feature report 0, and the
// conversions between its fields and the values the wizard shows.
//
// Every record is encoded and decoded byte by byte, little-endian, so that the
// wire layout never depends on the compiler's struct layout or the host's byte
// order. The in-memory structs below are plain values, not wire images.
#pragma once

#include "device/KobliRules.h"

#include <wx/string.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// Sizes of the wire forms.
constexpr std::size_t dxKOBLI_PORT_RECORD_SIZE = 8;
constexpr std::size_t dxKOBLI_RECORD_SIZE = 60;
constexpr std::size_t dxKOBLI_REPORT_DATA_SIZE = 64;  // data part of feature report 0
constexpr std::size_t dxKOBLI_NAME_FIELD_SIZE = 18;
constexpr std::size_t dxKOBLI_NAME_MAX_LENGTH = 16;  // characters ever written into the name field
// Whether the name field can hold the character of this code: one byte per
// character, read back as the character of the same code, zero ending the name.
constexpr bool dxKobliNameHolds(std::uint32_t code)
{
    return code >= 0x01 && code <= 0xFF;
}

// Port mode codes of the port record.
constexpr std::uint8_t dxKOBLI_MODE_INPUT = 1;
constexpr std::uint8_t dxKOBLI_MODE_OUTPUT = 2;

// Flag bits of the record's flags field.
constexpr std::uint32_t dxKOBLI_FLAG_REMOTE = 1u << 0;
constexpr std::uint32_t dxKOBLI_FLAG_DHCP_SERVER = 1u << 1;

// Universe types: the choice indexes of the universe-type properties.
enum dxUniverseType
{
    dxUNIVERSE_ARTNET = 0,
    dxUNIVERSE_SACN = 1,
    dxUNIVERSE_SHOWNET = 2,
};

// One DMX port, 8 bytes on the wire:
// mode, mode repeated, universe word (LE16), reserved (LE16), reserved (LE16).
struct dxKobliPortRecord
{
    std::uint8_t m_Mode = 0;
    std::uint8_t m_ModeRepeated = 0;
    std::uint16_t m_Universe = 0;
    std::uint16_t m_Reserved1 = 0;
    std::uint16_t m_Reserved2 = 0;

    // Writes exactly dxKOBLI_PORT_RECORD_SIZE bytes to out.
    void Encode(std::uint8_t* out) const;
    // Reads exactly dxKOBLI_PORT_RECORD_SIZE bytes from in.
    static dxKobliPortRecord Decode(const std::uint8_t* in);

    bool operator==(const dxKobliPortRecord& o) const;
    bool operator!=(const dxKobliPortRecord& o) const { return !(*this == o); }
};

// Offsets of the record's fields on the wire.
enum : std::size_t
{
    dxRECORD_IP = 0,
    dxRECORD_MASK = 4,
    dxRECORD_RESERVED = 8,
    dxRECORD_FLAGS = 12,
    dxRECORD_LED = 16,
    dxRECORD_NAME = 18,
    dxRECORD_MAC = 36,
    dxRECORD_SERIAL = 42,
    dxRECORD_PORT1 = 44,
    dxRECORD_PORT2 = 52,
};
// Offsets within a port record.
enum : std::size_t
{
    dxPORT_MODE = 0,
    dxPORT_MODE_REPEATED = 1,
    dxPORT_UNIVERSE = 2,
};

// The whole configuration, 60 bytes on the wire:
//   0 IP address (LE32)   4 subnet mask (LE32)   8 reserved (LE32)   12 flags (LE32)
//  16 LED address (LE16) 18 name (18 bytes)     36 hardware address (6 bytes)
//  42 serial number (LE16) 44 port 1 (8 bytes)  52 port 2 (8 bytes)
struct dxKobliRecord
{
    std::uint32_t m_IpAddress = 0;
    std::uint32_t m_SubnetMask = 0;
    std::uint32_t m_Reserved = 0;
    std::uint32_t m_Flags = 0;
    std::uint16_t m_LedAddress = 0;
    std::array<std::uint8_t, dxKOBLI_NAME_FIELD_SIZE> m_Name{};
    std::array<std::uint8_t, 6> m_MacAddress{};
    std::uint16_t m_SerialNumber = 0;
    std::array<dxKobliPortRecord, 2> m_Ports{};

    // Writes exactly dxKOBLI_RECORD_SIZE bytes to out.
    void Encode(std::uint8_t* out) const;
    // Reads exactly dxKOBLI_RECORD_SIZE bytes from in.
    static dxKobliRecord Decode(const std::uint8_t* in);

    // The name field up to its first zero byte (never past its 18 bytes), each
    // byte taken as the character of the same code.
    wxString GetName() const;
    // Zeroes the field, then writes one byte per character of the first
    // dxKOBLI_NAME_MAX_LENGTH characters of name: U+0001..U+00FF as the byte of that
    // code (so GetName then SetName changes nothing), any other character as '?'.
    // n characters always give n bytes; the field always ends in two zero bytes.
    void SetName(const wxString& name);

    bool operator==(const dxKobliRecord& o) const;
    bool operator!=(const dxKobliRecord& o) const { return !(*this == o); }
};

// Universe word: protocol base plus universe ID (ShowNet 0x100, Art-Net 0x200,
// sACN 0x300). Decoding tests sACN first, then Art-Net, then ShowNet, so the
// ranges are open upward. Returns false, leaving type and id untouched, for a
// word below 0x100 (it names no protocol).
bool dxDecodeUniverseWord(std::uint16_t word, int& type, unsigned& id);

// The universe ID brought into what its protocol can carry (dxUniverseForType of
// KobliRules.h). An unknown type returns id unchanged.
unsigned dxClampUniverseId(int type, unsigned id);

// Base of type plus the clamped ID. Returns false, leaving word untouched, for a
// type other than the three above.
bool dxEncodeUniverseWord(int type, unsigned id, std::uint16_t& word);

// The address fields' text forms: dxIpFromString and dxIpToString of device/Ipv4.h.
