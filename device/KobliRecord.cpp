/*
 * Converts the node's configuration record and its two port records between plain structs and
 * their little-endian byte images. Each field is written and read at its fixed offset, so neither
 * struct padding nor host byte order reaches the wire. Encode and Decode each touch every byte of
 * their image, reserved fields included, so decoding then encoding gives the same bytes back. The
 * free functions turn the name field into text and back, pack a port's protocol and universe ID
 * into one universe word and back, and convert IPv4 addresses between dotted text and a 32-bit
 * value whose top byte is the first octet.
 */
#include "device/KobliRecord.h"

#include "Object/LeadingInteger.h"
#include "device/KobliRules.h"

namespace {

// Low byte first: 0x1234 goes out as 0x34 then 0x12.
void PutLe16(std::uint8_t* out, std::uint16_t v)
{
    out[0] = static_cast<std::uint8_t>(v & 0xFF);
    out[1] = static_cast<std::uint8_t>(v >> 8);
}

void PutLe32(std::uint8_t* out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
}

std::uint16_t GetLe16(const std::uint8_t* in)
{
    return static_cast<std::uint16_t>(in[0] | (in[1] << 8));
}

std::uint32_t GetLe32(const std::uint8_t* in)
{
    std::uint32_t v = 0;
    // Starts from the last byte and shifts it up, so bytes 01 02 03 04 read back as 0x04030201, as
    // PutLe32 wrote them.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | in[i];
    return v;
}

// Port 2 must end on the record's last byte, and the name field must end where the hardware
// address starts; a moved offset stops the build rather than letting fields overlap.
static_assert(dxRECORD_PORT2 + dxKOBLI_PORT_RECORD_SIZE == dxKOBLI_RECORD_SIZE, "record layout");
static_assert(dxRECORD_NAME + dxKOBLI_NAME_FIELD_SIZE == dxRECORD_MAC, "record layout");

// Each base is 0x100 above the previous one; dxDecodeUniverseWord tests them from the highest
// down.
constexpr std::uint16_t BASE_SHOWNET = 0x100;
constexpr std::uint16_t BASE_ARTNET = 0x200;
constexpr std::uint16_t BASE_SACN = 0x300;

}  // namespace

void dxKobliPortRecord::Encode(std::uint8_t* out) const
{
    out[0] = m_Mode;
    // The repeated byte is written as stored, not recomputed from m_Mode, so a decoded record
    // encodes back unchanged.
    out[1] = m_ModeRepeated;
    PutLe16(out + 2, m_Universe);
    PutLe16(out + 4, m_Reserved1);
    PutLe16(out + 6, m_Reserved2);
}

dxKobliPortRecord dxKobliPortRecord::Decode(const std::uint8_t* in)
{
    dxKobliPortRecord p;
    p.m_Mode = in[0];
    p.m_ModeRepeated = in[1];
    p.m_Universe = GetLe16(in + 2);
    p.m_Reserved1 = GetLe16(in + 4);
    p.m_Reserved2 = GetLe16(in + 6);
    return p;
}

bool dxKobliPortRecord::operator==(const dxKobliPortRecord& o) const
{
    return m_Mode == o.m_Mode && m_ModeRepeated == o.m_ModeRepeated && m_Universe == o.m_Universe &&
           m_Reserved1 == o.m_Reserved1 && m_Reserved2 == o.m_Reserved2;
}

void dxKobliRecord::Encode(std::uint8_t* out) const
{
    PutLe32(out + dxRECORD_IP, m_IpAddress);
    PutLe32(out + dxRECORD_MASK, m_SubnetMask);
    PutLe32(out + dxRECORD_RESERVED, m_Reserved);
    PutLe32(out + dxRECORD_FLAGS, m_Flags);
    PutLe16(out + dxRECORD_LED, m_LedAddress);
    for (std::size_t i = 0; i < m_Name.size(); ++i)
        out[dxRECORD_NAME + i] = m_Name[i];
    for (std::size_t i = 0; i < m_MacAddress.size(); ++i)
        out[dxRECORD_MAC + i] = m_MacAddress[i];
    PutLe16(out + dxRECORD_SERIAL, m_SerialNumber);
    m_Ports[0].Encode(out + dxRECORD_PORT1);
    m_Ports[1].Encode(out + dxRECORD_PORT2);
}

dxKobliRecord dxKobliRecord::Decode(const std::uint8_t* in)
{
    dxKobliRecord c;
    c.m_IpAddress = GetLe32(in + dxRECORD_IP);
    c.m_SubnetMask = GetLe32(in + dxRECORD_MASK);
    c.m_Reserved = GetLe32(in + dxRECORD_RESERVED);
    c.m_Flags = GetLe32(in + dxRECORD_FLAGS);
    c.m_LedAddress = GetLe16(in + dxRECORD_LED);
    for (std::size_t i = 0; i < c.m_Name.size(); ++i)
        c.m_Name[i] = in[dxRECORD_NAME + i];
    for (std::size_t i = 0; i < c.m_MacAddress.size(); ++i)
        c.m_MacAddress[i] = in[dxRECORD_MAC + i];
    c.m_SerialNumber = GetLe16(in + dxRECORD_SERIAL);
    c.m_Ports[0] = dxKobliPortRecord::Decode(in + dxRECORD_PORT1);
    c.m_Ports[1] = dxKobliPortRecord::Decode(in + dxRECORD_PORT2);
    return c;
}

bool dxKobliRecord::operator==(const dxKobliRecord& o) const
{
    return m_IpAddress == o.m_IpAddress && m_SubnetMask == o.m_SubnetMask && m_Reserved == o.m_Reserved &&
           m_Flags == o.m_Flags && m_LedAddress == o.m_LedAddress && m_Name == o.m_Name &&
           m_MacAddress == o.m_MacAddress && m_SerialNumber == o.m_SerialNumber && m_Ports == o.m_Ports;
}

wxString dxKobliRecord::GetName() const
{
    wxString name;
    // Without a zero byte all 18 bytes are read; a byte above 0x7F becomes the Latin-1 character
    // of that code, so 0xE9 gives U+00E9.
    for (std::uint8_t b : m_Name)
    {
        if (b == 0)
            break;
        name += wxUniChar(static_cast<unsigned>(b));
    }
    return name;
}

void dxKobliRecord::SetName(const wxString& name)
{
    // Clearing first leaves nothing of a longer previous name past the new one.
    m_Name.fill(0);
    std::size_t n = 0;
    for (auto it = name.begin(); it != name.end() && n < dxKOBLI_NAME_MAX_LENGTH; ++it, ++n)
    {
        // The field holds one byte per character, read back as the character of the same
        // code: so U+0001..U+00FF go out as that byte, and a name read from the node
        // returns unchanged.
        const auto code = static_cast<wxUniChar::value_type>(*it);
        m_Name[n] = dxKobliNameHolds(code) ? static_cast<std::uint8_t>(code) : std::uint8_t('?');
    }
}

bool dxDecodeUniverseWord(std::uint16_t word, int& type, unsigned& id)
{
    // For example, 0x305 is sACN 5, 0x2FF is Art-Net 255 and 0x17F is ShowNet 127; 0x0FF matches
    // none.
    if (word >= BASE_SACN)
    {
        type = dxUNIVERSE_SACN;
        id = word - BASE_SACN;
    }
    else if (word >= BASE_ARTNET)
    {
        type = dxUNIVERSE_ARTNET;
        id = word - BASE_ARTNET;
    }
    else if (word >= BASE_SHOWNET)
    {
        type = dxUNIVERSE_SHOWNET;
        id = word - BASE_SHOWNET;
    }
    else
        return false;
    return true;
}

unsigned dxClampUniverseId(int type, unsigned id)
{
    return dxUniverseForType(type, id);
}

bool dxEncodeUniverseWord(int type, unsigned id, std::uint16_t& word)
{
    std::uint16_t base = 0;
    // Art-Net ID 300, beyond 255, is clamped to its fallback 0 and gives 0x200; sACN ID 0 gives
    // 0x301.
    switch (type)
    {
    case dxUNIVERSE_ARTNET:
        base = BASE_ARTNET;
        break;
    case dxUNIVERSE_SACN:
        base = BASE_SACN;
        break;
    case dxUNIVERSE_SHOWNET:
        base = BASE_SHOWNET;
        break;
    default:
        return false;
    }
    // The clamped ID keeps the sum inside 16 bits and inside the protocol's range.
    word = static_cast<std::uint16_t>(base + dxClampUniverseId(type, id));
    return true;
}

std::uint32_t dxIpFromString(const wxString& text)
{
    wxString rest = text;
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
    {
        const int dot = rest.Find('.', true);
        const wxString part = dot == wxNOT_FOUND ? rest : rest.Mid(static_cast<size_t>(dot) + 1);
        // The mask keeps an oversized part out of the next octet: 300 contributes 44.
        value |= (static_cast<std::uint32_t>(bxParseLeadingInteger(part)) & 0xFFu) << (8 * i);
        rest = dot == wxNOT_FOUND ? wxString() : rest.Left(static_cast<size_t>(dot));
    }
    return value;
}

wxString dxIpToString(std::uint32_t value)
{
    // Digits by hand: a rig plan formats one address per row, and a formatted string
    // costs more than the rest of the row's check.
    // Wide characters, so that the string takes them as they are, without a conversion.
    wchar_t text[16];
    std::size_t n = 0;
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        const unsigned octet = (value >> shift) & 0xFFu;
        // Leading zeros are dropped but inner ones are kept: 7 gives "7" and 105 gives "105".
        if (octet >= 100)
            text[n++] = wchar_t(L'0' + octet / 100);
        if (octet >= 10)
            text[n++] = wchar_t(L'0' + octet / 10 % 10);
        text[n++] = wchar_t(L'0' + octet % 10);
        if (shift)
            text[n++] = L'.';
    }
    return wxString(text, n);
}
