/*
 * Converts the node's configuration record between its fixed little-endian byte layout and the
 * dxKobliConfig and dxKobliPortConfig structs. Encode writes each field at its offset and Decode
 * reads the same offsets back. Helpers turn the name field, universe words and IPv4 text to and
 * from their record forms. dxDifferingFields compares two records setting by setting.
 */
#include "device/KobliConfig.h"

#include "Object/LeadingInteger.h"
#include "device/KobliRules.h"

namespace {

// Low byte first: 0x1234 goes out as 0x34, 0x12.
void PutLe16(std::uint8_t* out, std::uint16_t v)
{
    out[0] = static_cast<std::uint8_t>(v & 0xFF);
    out[1] = static_cast<std::uint8_t>(v >> 8);
}

void PutLe32(std::uint8_t* out, std::uint32_t v)
{
    // Byte i takes bits 8i to 8i+7, so 0x0A000001 goes out as 01 00 00 0A.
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
    // Walks from the highest byte down, shifting left each time, so the bytes 01 00 00 0A give
    // 0x0A000001 again, the inverse of PutLe32.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | in[i];
    return v;
}

// Offsets of the record's fields.
enum : std::size_t
{
    // The fields lie back to back. The serial takes two bytes at 42, and each port takes eight
    // bytes, as its Encode writes.
    OFF_IP = 0,
    OFF_MASK = 4,
    OFF_RESERVED = 8,
    OFF_FLAGS = 12,
    OFF_LED = 16,
    OFF_NAME = 18,
    OFF_MAC = 36,
    OFF_SERIAL = 42,
    OFF_PORT1 = 44,
    OFF_PORT2 = 52,
};
// Ties the layout to the record size and makes the name field end exactly where the hardware
// address begins.
static_assert(OFF_PORT2 + dxKOBLI_PORT_CONFIG_SIZE == dxKOBLI_CONFIG_SIZE, "record layout");
static_assert(OFF_NAME + dxKOBLI_NAME_FIELD_SIZE == OFF_MAC, "record layout");

// Each protocol's universe IDs start at their own base; a word below 0x100 names no protocol.
constexpr std::uint16_t BASE_SHOWNET = 0x100;
constexpr std::uint16_t BASE_ARTNET = 0x200;
constexpr std::uint16_t BASE_SACN = 0x300;

}  // namespace

void dxKobliPortConfig::Encode(std::uint8_t* out) const
{
    out[0] = m_Mode;
    out[1] = m_ModeRepeated;
    PutLe16(out + 2, m_Universe);
    PutLe16(out + 4, m_Reserved1);
    PutLe16(out + 6, m_Reserved2);
}

dxKobliPortConfig dxKobliPortConfig::Decode(const std::uint8_t* in)
{
    dxKobliPortConfig p;
    p.m_Mode = in[0];
    p.m_ModeRepeated = in[1];
    p.m_Universe = GetLe16(in + 2);
    p.m_Reserved1 = GetLe16(in + 4);
    p.m_Reserved2 = GetLe16(in + 6);
    return p;
}

bool dxKobliPortConfig::operator==(const dxKobliPortConfig& o) const
{
    return m_Mode == o.m_Mode && m_ModeRepeated == o.m_ModeRepeated && m_Universe == o.m_Universe &&
           m_Reserved1 == o.m_Reserved1 && m_Reserved2 == o.m_Reserved2;
}

void dxKobliConfig::Encode(std::uint8_t* out) const
{
    PutLe32(out + OFF_IP, m_IpAddress);
    PutLe32(out + OFF_MASK, m_SubnetMask);
    PutLe32(out + OFF_RESERVED, m_Reserved);
    PutLe32(out + OFF_FLAGS, m_Flags);
    PutLe16(out + OFF_LED, m_LedAddress);
    // Copies the whole fixed field, including its trailing zeros.
    for (std::size_t i = 0; i < m_Name.size(); ++i)
        out[OFF_NAME + i] = m_Name[i];
    for (std::size_t i = 0; i < m_MacAddress.size(); ++i)
        out[OFF_MAC + i] = m_MacAddress[i];
    // Only 16 bits of the serial are stored.
    PutLe16(out + OFF_SERIAL, m_SerialNumber);
    m_Ports[0].Encode(out + OFF_PORT1);
    m_Ports[1].Encode(out + OFF_PORT2);
}

dxKobliConfig dxKobliConfig::Decode(const std::uint8_t* in)
{
    dxKobliConfig c;
    c.m_IpAddress = GetLe32(in + OFF_IP);
    c.m_SubnetMask = GetLe32(in + OFF_MASK);
    c.m_Reserved = GetLe32(in + OFF_RESERVED);
    c.m_Flags = GetLe32(in + OFF_FLAGS);
    c.m_LedAddress = GetLe16(in + OFF_LED);
    for (std::size_t i = 0; i < c.m_Name.size(); ++i)
        c.m_Name[i] = in[OFF_NAME + i];
    for (std::size_t i = 0; i < c.m_MacAddress.size(); ++i)
        c.m_MacAddress[i] = in[OFF_MAC + i];
    c.m_SerialNumber = GetLe16(in + OFF_SERIAL);
    c.m_Ports[0] = dxKobliPortConfig::Decode(in + OFF_PORT1);
    c.m_Ports[1] = dxKobliPortConfig::Decode(in + OFF_PORT2);
    return c;
}

bool dxKobliConfig::operator==(const dxKobliConfig& o) const
{
    // Reserved fields and the repeated mode count here too, so two records that differ only in
    // those are unequal, although dxDifferingFields reports no setting for them.
    return m_IpAddress == o.m_IpAddress && m_SubnetMask == o.m_SubnetMask && m_Reserved == o.m_Reserved &&
           m_Flags == o.m_Flags && m_LedAddress == o.m_LedAddress && m_Name == o.m_Name &&
           m_MacAddress == o.m_MacAddress && m_SerialNumber == o.m_SerialNumber && m_Ports == o.m_Ports;
}

wxString dxKobliConfig::GetName() const
{
    wxString name;
    for (std::uint8_t b : m_Name)
    {
        // Stops at the first zero byte; a field without one yields every byte. Each byte becomes
        // the character of the same code, so 0xE9 reads as U+00E9.
        if (b == 0)
            break;
        name += wxUniChar(static_cast<unsigned>(b));
    }
    return name;
}

void dxKobliConfig::SetName(const wxString& name)
{
    // Clearing first leaves zeros after a shorter name, which GetName stops at. Characters beyond
    // dxKOBLI_NAME_MAX_LENGTH are dropped.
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
    // Tests the bases from the highest down, so each word falls under the highest base not above
    // it: 0x205 gives Art-Net ID 5. 0x050 returns false and leaves type and id untouched.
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
    // An unknown type returns false with word untouched.
    std::uint16_t base = 0;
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
        value |= (static_cast<std::uint32_t>(bxParseLeadingInteger(part)) & 0xFFu) << (8 * i);
        rest = dot == wxNOT_FOUND ? wxString() : rest.Left(static_cast<size_t>(dot));
    }
    return value;
}

wxString dxIpToString(std::uint32_t value)
{
    return wxString::Format("%u.%u.%u.%u", (value >> 24) & 0xFFu, (value >> 16) & 0xFFu, (value >> 8) & 0xFFu,
                            value & 0xFFu);
}

std::vector<dxKobliField> dxDifferingFields(const dxKobliConfig& a, const dxKobliConfig& b)
{
    std::vector<dxKobliField> fields;
    // Flag settings compare only their own bit. The universe compares as the raw word, so a change
    // of protocol shows as a Port1Universe or Port2Universe difference. The hardware address,
    // serial, reserved fields and repeated mode are not compared.
    auto check = [&fields](bool same, dxKobliField field) {
        if (!same)
            fields.push_back(field);
    };
    check(a.m_Name == b.m_Name, dxKobliField::Name);
    check(a.m_IpAddress == b.m_IpAddress, dxKobliField::IpAddress);
    check(a.m_SubnetMask == b.m_SubnetMask, dxKobliField::SubnetMask);
    check((a.m_Flags & dxKOBLI_FLAG_DHCP_SERVER) == (b.m_Flags & dxKOBLI_FLAG_DHCP_SERVER), dxKobliField::DhcpServer);
    check((a.m_Flags & dxKOBLI_FLAG_REMOTE) == (b.m_Flags & dxKOBLI_FLAG_REMOTE), dxKobliField::RemoteEnabled);
    check(a.m_LedAddress == b.m_LedAddress, dxKobliField::LedAddress);
    check(a.m_Ports[0].m_Mode == b.m_Ports[0].m_Mode, dxKobliField::Port1Mode);
    check(a.m_Ports[0].m_Universe == b.m_Ports[0].m_Universe, dxKobliField::Port1Universe);
    check(a.m_Ports[1].m_Mode == b.m_Ports[1].m_Mode, dxKobliField::Port2Mode);
    check(a.m_Ports[1].m_Universe == b.m_Ports[1].m_Universe, dxKobliField::Port2Universe);
    return fields;
}
