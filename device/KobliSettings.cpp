/*
 * Describes each node setting once, as one row of a constant table, and answers lookups into it. A
 * row ties a command-line key, page, labels and a property of the device object to a span of the
 * 60-byte record, plus functions that decode the record into the property, encode the property
 * into the record and check its value. Callers find rows by key, field, property, form or port,
 * and dxSettingOf picks the row that carries a field's record span. The span functions work on
 * encoded images: dxDifferingFields lists settings whose bytes differ, dxCopyRecordField moves one
 * setting's bytes between images, and dxAlterRecordField changes one setting's bytes so they no
 * longer match.
 */
#include "device/KobliSettings.h"

#include "device/Kobli.h"
#include "device/KobliRecord.h"

#include <wx/intl.h>

#include <algorithm>
#include <cstring>

namespace {

// ---- record codecs ------------------------------------------------------------

void DecodePort(const dxKobliPortRecord& port, bxEnumProperty& type, bxUIntProperty& id)
{
    // Only read when the word decodes; these starting values are never stored.
    int universeType = 0;
    unsigned universeId = 0;
    // A word below 0x100 names no protocol: the port keeps what it had.
    if (dxDecodeUniverseWord(port.m_Universe, universeType, universeId))
    {
        type.SetValue(universeType);
        id.SetValue(universeId);
    }
}

void EncodeMode(const bxBoolProperty& mode, dxKobliPortRecord& port)
{
    // A true mode property means input, 1 on the wire, and false means output, 2; the repeated
    // byte always gets the same code.
    port.m_Mode = mode.GetValue() ? dxKOBLI_MODE_INPUT : dxKOBLI_MODE_OUTPUT;
    port.m_ModeRepeated = port.m_Mode;
}

void EncodeUniverse(const bxEnumProperty& type, const bxUIntProperty& id, dxKobliPortRecord& port)
{
    // An unknown type leaves the word as it was; an ID its protocol cannot carry is
    // brought into range instead of landing in another protocol's range.
    dxEncodeUniverseWord(type.GetValue(), id.GetValue(), port.m_Universe);
}

void SetFlag(dxKobliRecord& r, std::uint32_t flag, bool on)
{
    // Touches only this bit, so the other flag and any bits not named here keep what the record
    // held.
    r.m_Flags = on ? (r.m_Flags | flag) : (r.m_Flags & ~flag);
}

bool IsDynamic(const dxKobli& k)
{
    return dxIsDynamicAddress(k.m_IpAddress.GetValue(), k.m_SubnetMask.GetValue());
}

// The address table's rules on top of a field's own check, for a static pair.
dxFieldCheck CheckStatic(const dxKobli& k, dxKobliField field, const dxFieldCheck& own)
{
    // The pair table runs only after the field's own check passes and only for a static pair; an
    // invalid own result, or any result for a dynamic pair, is returned as it is.
    if (!own.IsValid() || IsDynamic(k))
        return own;
    const dxFieldCheck pair = dxCheckStaticPair(field, k.m_IpAddress.GetValue(), k.m_SubnetMask.GetValue());
    // A pair rule replaces the own result only when it refuses; otherwise a Warning from the own
    // check stays.
    return pair.IsValid() ? own : pair;
}

// Size 0 marks a row without a record field; dxSettingOf, dxFieldFromKey and dxDifferingFields
// pass such rows over.
constexpr dxRecordSpan NO_FIELD{0, 0, 0, 0};
// Offsets in the whole record: port 1's mode is at 44 and its universe word at 46, port 2's at 52
// and 54.
constexpr std::size_t PORT1_MODE = dxRECORD_PORT1 + dxPORT_MODE;
constexpr std::size_t PORT2_MODE = dxRECORD_PORT2 + dxPORT_MODE;
constexpr std::size_t PORT1_UNIVERSE = dxRECORD_PORT1 + dxPORT_UNIVERSE;
constexpr std::size_t PORT2_UNIVERSE = dxRECORD_PORT2 + dxPORT_UNIVERSE;
// Swaps a port's mode code between input (1) and output (2).
constexpr std::uint8_t OTHER_MODE = dxKOBLI_MODE_INPUT ^ dxKOBLI_MODE_OUTPUT;

// clang-format off
// One row per setting, in the order of the device object's properties (and so of the
// .kob file). The row of a setting that carries its record field, codec and rule is
// the one dxSettingOf returns; a port's protocol row only names its property (the
// universe row encodes both into one universe word).
const dxSettingInfo SETTINGS[] = {
    {dxKobliField::Name, "name", dxKobliPage::Options, wxTRANSLATE("Kobli Name"), "Generic", "Name",
     wxTRANSLATE("Name"), dxValueForm::Name, wxTRANSLATE("up to 16 characters"),
     [](dxKobli& k) -> bxProperty* { return &k.m_DeviceName; },
     {dxRECORD_NAME, dxKOBLI_NAME_FIELD_SIZE, 0, '?', true},
     [](const dxKobliRecord& r, dxKobli& k) { k.m_DeviceName.SetValue(r.GetName()); },
     [](const dxKobli& k, dxKobliRecord& r) { r.SetName(k.m_DeviceName.GetValue()); },
     [](const dxKobli& k) { return dxCheckName(k.m_DeviceName.GetValue()); }},
    // Derived from the address pair; the command line reads and prints it.
    {dxKobliField::IpAddress, "address", dxKobliPage::IpSettings, wxTRANSLATE("Address mode"), nullptr, nullptr,
     nullptr, dxValueForm::AddressMode, wxTRANSLATE("dynamic sets ip and mask to 0.0.0.0; static needs both"),
     nullptr, NO_FIELD, nullptr, nullptr, nullptr},
    {dxKobliField::IpAddress, "ip", dxKobliPage::IpSettings, wxTRANSLATE("IP Address"), "Generic", "IP_Address",
     wxTRANSLATE("IP Address"), dxValueForm::Address, wxTRANSLATE("the fixed address"),
     [](dxKobli& k) -> bxProperty* { return &k.m_IpAddress; },
     {dxRECORD_IP, 4, 0, 0x01},
     [](const dxKobliRecord& r, dxKobli& k) { k.m_IpAddress.SetValue(dxIpToString(r.m_IpAddress)); },
     [](const dxKobli& k, dxKobliRecord& r) { r.m_IpAddress = dxIpFromString(k.m_IpAddress.GetValue()); },
     [](const dxKobli& k) { return CheckStatic(k, dxKobliField::IpAddress, dxCheckAddress(k.m_IpAddress.GetValue(), IsDynamic(k))); }},
    {dxKobliField::SubnetMask, "mask", dxKobliPage::IpSettings, wxTRANSLATE("Subnet Mask"), "Generic",
     "Subnet_Mask", wxTRANSLATE("Subnet Mask"), dxValueForm::Address, wxTRANSLATE("the subnet mask"),
     [](dxKobli& k) -> bxProperty* { return &k.m_SubnetMask; },
     {dxRECORD_MASK, 4, 0, 0x01},
     [](const dxKobliRecord& r, dxKobli& k) { k.m_SubnetMask.SetValue(dxIpToString(r.m_SubnetMask)); },
     [](const dxKobli& k, dxKobliRecord& r) { r.m_SubnetMask = dxIpFromString(k.m_SubnetMask.GetValue()); },
     [](const dxKobli& k) { return CheckStatic(k, dxKobliField::SubnetMask, dxCheckMask(k.m_SubnetMask.GetValue(), IsDynamic(k))); }},
    {dxKobliField::DhcpServer, "dhcp-server", dxKobliPage::IpSettings, wxTRANSLATE("DHCP server"), "Generic",
     "DHCP_Server_Enabled", wxTRANSLATE("DHCP Server Enabled"), dxValueForm::OnOff,
     wxTRANSLATE("the node's own DHCP server"),
     [](dxKobli& k) -> bxProperty* { return &k.m_DhcpServerEnabled; },
     {dxRECORD_FLAGS, 1, std::uint8_t(dxKOBLI_FLAG_DHCP_SERVER), std::uint8_t(dxKOBLI_FLAG_DHCP_SERVER)},
     [](const dxKobliRecord& r, dxKobli& k) {
         // Only this bit is tested; the other flag bits do not affect the value.
         k.m_DhcpServerEnabled.SetValue((r.m_Flags & dxKOBLI_FLAG_DHCP_SERVER) != 0);
     },
     [](const dxKobli& k, dxKobliRecord& r) {
         SetFlag(r, dxKOBLI_FLAG_DHCP_SERVER, k.m_DhcpServerEnabled.GetValue());
     },
     nullptr},
    {dxKobliField::RemoteEnabled, "remote", dxKobliPage::RemoteControl, wxTRANSLATE("Remote control"), "Generic",
     "Remote_Enabled", wxTRANSLATE("Remote Enabled"), dxValueForm::OnOff,
     wxTRANSLATE("remote control through the node's web page"),
     [](dxKobli& k) -> bxProperty* { return &k.m_RemoteEnabled; },
     {dxRECORD_FLAGS, 1, std::uint8_t(dxKOBLI_FLAG_REMOTE), std::uint8_t(dxKOBLI_FLAG_REMOTE)},
     [](const dxKobliRecord& r, dxKobli& k) { k.m_RemoteEnabled.SetValue((r.m_Flags & dxKOBLI_FLAG_REMOTE) != 0); },
     [](const dxKobli& k, dxKobliRecord& r) { SetFlag(r, dxKOBLI_FLAG_REMOTE, k.m_RemoteEnabled.GetValue()); },
     nullptr},
    {dxKobliField::LedAddress, "led", dxKobliPage::Options, wxTRANSLATE("LED Address"), "Generic", "LED_Address",
     wxTRANSLATE("LED Address"), dxValueForm::Led,
     wxTRANSLATE("DMX start address (1 to 512) of the RGB LED; off or 0 for a plain status LED"),
     [](dxKobli& k) -> bxProperty* { return &k.m_LedAddress; },
     {dxRECORD_LED, 2, 0, 0x01},
     [](const dxKobliRecord& r, dxKobli& k) { k.m_LedAddress.SetValue(r.m_LedAddress); },
     [](const dxKobli& k, dxKobliRecord& r) {
         // Keeps the low 16 bits the field can carry: 70000 is written as 4464 (70000 - 65536),
         // while the row's check refuses any value above 512.
         r.m_LedAddress = static_cast<std::uint16_t>(k.m_LedAddress.GetValue() & 0xFFFFu);
     },
     [](const dxKobli& k) { return dxCheckLedAddress(k.m_LedAddress.GetValue()); }},

    {dxKobliField::Port1Mode, "port1.mode", dxKobliPage::Port1, wxTRANSLATE("Mode"), "Port_1", "Mode",
     wxTRANSLATE("Mode"), dxValueForm::PortMode, wxTRANSLATE("N is 1 or 2"),
     [](dxKobli& k) -> bxProperty* { return &k.m_Port1Mode; },
     {PORT1_MODE, 1, 0, OTHER_MODE},
     [](const dxKobliRecord& r, dxKobli& k) { k.m_Port1Mode.SetValue(r.m_Ports[0].m_Mode == dxKOBLI_MODE_INPUT); },
     [](const dxKobli& k, dxKobliRecord& r) { EncodeMode(k.m_Port1Mode, r.m_Ports[0]); },
     nullptr},
    {dxKobliField::Port1Universe, "port1.universe", dxKobliPage::Port1, wxTRANSLATE("Universe"), "Port_1",
     "Universe_ID", wxTRANSLATE("Universe ID"), dxValueForm::Universe,
     wxTRANSLATE("the universe ID; for ArtNet also SubNet.Universe, e.g. 2.3"),
     [](dxKobli& k) -> bxProperty* { return &k.m_Port1UniverseId; },
     {PORT1_UNIVERSE, 2, 0, 0x01},
     [](const dxKobliRecord& r, dxKobli& k) { DecodePort(r.m_Ports[0], k.m_Port1UniverseType, k.m_Port1UniverseId); },
     [](const dxKobli& k, dxKobliRecord& r) { EncodeUniverse(k.m_Port1UniverseType, k.m_Port1UniverseId, r.m_Ports[0]); },
     [](const dxKobli& k) { return dxCheckUniverse(k.m_Port1UniverseType.GetValue(), k.m_Port1UniverseId.GetValue()); }},
    {dxKobliField::Port1Universe, "port1.protocol", dxKobliPage::Port1, wxTRANSLATE("Universe"), "Port_1",
     "Universe_Type", wxTRANSLATE("Universe Type"), dxValueForm::Protocol, "",
     [](dxKobli& k) -> bxProperty* { return &k.m_Port1UniverseType; },
     NO_FIELD, nullptr, nullptr, nullptr},

    {dxKobliField::Port2Mode, "port2.mode", dxKobliPage::Port2, wxTRANSLATE("Mode"), "Port_2", "Mode",
     wxTRANSLATE("Mode"), dxValueForm::PortMode, nullptr,
     [](dxKobli& k) -> bxProperty* { return &k.m_Port2Mode; },
     {PORT2_MODE, 1, 0, OTHER_MODE},
     [](const dxKobliRecord& r, dxKobli& k) { k.m_Port2Mode.SetValue(r.m_Ports[1].m_Mode == dxKOBLI_MODE_INPUT); },
     [](const dxKobli& k, dxKobliRecord& r) { EncodeMode(k.m_Port2Mode, r.m_Ports[1]); },
     nullptr},
    {dxKobliField::Port2Universe, "port2.universe", dxKobliPage::Port2, wxTRANSLATE("Universe"), "Port_2",
     "Universe_ID", wxTRANSLATE("Universe ID"), dxValueForm::Universe, nullptr,
     [](dxKobli& k) -> bxProperty* { return &k.m_Port2UniverseId; },
     {PORT2_UNIVERSE, 2, 0, 0x01},
     [](const dxKobliRecord& r, dxKobli& k) { DecodePort(r.m_Ports[1], k.m_Port2UniverseType, k.m_Port2UniverseId); },
     [](const dxKobli& k, dxKobliRecord& r) { EncodeUniverse(k.m_Port2UniverseType, k.m_Port2UniverseId, r.m_Ports[1]); },
     [](const dxKobli& k) { return dxCheckUniverse(k.m_Port2UniverseType.GetValue(), k.m_Port2UniverseId.GetValue()); }},
    {dxKobliField::Port2Universe, "port2.protocol", dxKobliPage::Port2, wxTRANSLATE("Universe"), "Port_2",
     "Universe_Type", wxTRANSLATE("Universe Type"), dxValueForm::Protocol, nullptr,
     [](dxKobli& k) -> bxProperty* { return &k.m_Port2UniverseType; },
     NO_FIELD, nullptr, nullptr, nullptr},
};
// clang-format on

// The bits of a span's first byte that belong to the setting.
std::uint8_t FirstByteBits(const dxRecordSpan& span)
{
    // Zero bits means the setting owns its whole first byte and the rest of its span; a flag row
    // owns only its bit of byte 12, the low byte of the flags field.
    return span.bits ? span.bits : 0xFF;
}

}  // namespace

// Indexed by dxUniverseType: 0 Art-Net, 1 sACN, 2 Shownet.
const char* const dxUNIVERSE_TYPE_LABELS[3] = {"ArtNet", "sACN", "Shownet"};
const char* const dxUNIVERSE_TYPE_NAMES[3] = {"Art-Net", "sACN", "Shownet"};

const dxSettingInfo* dxSettingsBegin()
{
    return std::begin(SETTINGS);
}

const dxSettingInfo* dxSettingsEnd()
{
    return std::end(SETTINGS);
}

const dxSettingInfo* dxFindSetting(const char* key)
{
    // Every row counts here, so keys without a record field, such as "address" and
    // "port1.protocol", are found too.
    for (const dxSettingInfo& s : SETTINGS)
        if (std::strcmp(s.key, key) == 0)
            return &s;
    return nullptr;
}

const dxSettingInfo& dxSettingOf(dxKobliField field)
{
    // Rows without a record span are passed over: IpAddress gets the "ip" row, not "address", and
    // Port1Universe gets the universe row, not the protocol row.
    for (const dxSettingInfo& s : SETTINGS)
        if (s.field == field && s.record.size > 0)
            return s;
    return SETTINGS[0];  // unreachable: every field has a row with its record field
}

const dxSettingInfo* dxSettingOfProperty(dxKobli& kobli, const bxProperty& property)
{
    // Rows without a property accessor, such as "address", never match; the match is by the
    // property's address within kobli, not by its value.
    for (const dxSettingInfo& s : SETTINGS)
        if (s.property && s.property(kobli) == &property)
            return &s;
    return nullptr;
}

const dxSettingInfo& dxSettingRow(dxKobliField field, dxValueForm form)
{
    // Field and form together pick one row where a field has two: (Port1Universe, Protocol) gives
    // the "port1.protocol" row.
    for (const dxSettingInfo& s : SETTINGS)
        if (s.field == field && s.form == form)
            return s;
    return dxSettingOf(field);  // unreachable for the pairs the table holds
}

const dxSettingInfo& dxPortRow(unsigned port, dxValueForm form)
{
    // port counts from 0: 0 is the Port1 page, and 1 is the page whose enum value follows it.
    const auto page = static_cast<dxKobliPage>(static_cast<int>(dxKobliPage::Port1) + int(port));
    for (const dxSettingInfo& s : SETTINGS)
        if (s.page == page && s.form == form)
            return s;
    return SETTINGS[0];  // unreachable for a port the node has
}

const char* dxPageTitle(dxKobliPage page)
{
    // Returns the untranslated text marked for translation; dxFieldPage translates it.
    switch (page)
    {
    case dxKobliPage::Port1:
        return wxTRANSLATE("Port 1 Settings");
    case dxKobliPage::Port2:
        return wxTRANSLATE("Port 2 Settings");
    case dxKobliPage::IpSettings:
        return wxTRANSLATE("IP Settings");
    case dxKobliPage::Options:
        return wxTRANSLATE("Options");
    case dxKobliPage::RemoteControl:
        return wxTRANSLATE("Remote Control");
    }
    // Reached only for a value outside the listed enumerators.
    return "";
}

wxString dxFieldPage(dxKobliField field)
{
    return wxGetTranslation(dxPageTitle(dxSettingOf(field).page));
}

wxString dxFieldLabel(dxKobliField field)
{
    return wxGetTranslation(dxSettingOf(field).label);
}

std::string dxFieldKey(dxKobliField field)
{
    return dxSettingOf(field).key;
}

bool dxFieldFromKey(const std::string& key, dxKobliField& field)
{
    // Only keys of rows with a record span name a field: "address" and the protocol keys give
    // false and leave field untouched.
    for (const dxSettingInfo& s : SETTINGS)
        if (s.record.size > 0 && key == s.key)
        {
            field = s.field;
            return true;
        }
    return false;
}

wxString dxFieldDescription(dxKobliField field)
{
    // For example "IP Address on the IP Settings page", with each part translated.
    return wxString::Format(_("%s on the %s page"), dxFieldLabel(field), dxFieldPage(field));
}

std::vector<dxKobliField> dxDifferingFields(const dxKobliRecord& a, const dxKobliRecord& b)
{
    // Both records are encoded so that fields are compared as wire bytes, span by span; a change
    // of protocol alone shows as the port's universe field, since both live in one universe word.
    std::uint8_t wa[dxKOBLI_RECORD_SIZE] = {};
    std::uint8_t wb[dxKOBLI_RECORD_SIZE] = {};
    a.Encode(wa);
    b.Encode(wb);
    std::vector<dxKobliField> fields;
    for (const dxSettingInfo& s : SETTINGS)
    {
        const dxRecordSpan& span = s.record;
        if (span.size == 0)
            continue;
        // The first byte is compared under the row's bits, so DHCP server and remote control,
        // which share byte 12, are reported apart; a row without bits then also compares its whole
        // span.
        bool same = ((wa[span.offset] ^ wb[span.offset]) & FirstByteBits(span)) == 0;
        if (!span.bits)
            same = same && std::memcmp(wa + span.offset, wb + span.offset, span.size) == 0;
        if (!same)
            fields.push_back(s.field);
    }
    // Fields come out in table order, each at most once, since each field has exactly one row with
    // a span.
    return fields;
}

void dxCopyRecordField(dxKobliField field, const unsigned char* from, unsigned char* to)
{
    const dxRecordSpan& span = dxSettingOf(field).record;
    const std::uint8_t bits = FirstByteBits(span);
    // Only the setting's bits of the first byte are taken from from, so copying the DHCP flag
    // keeps to's remote bit; for a whole-byte span the memcpy below then copies every byte.
    to[span.offset] = static_cast<unsigned char>((to[span.offset] & ~bits) | (from[span.offset] & bits));
    if (!span.bits)
        std::memcpy(to + span.offset, from + span.offset, span.size);
}

void dxAlterRecordField(dxKobliField field, unsigned char* block)
{
    const dxRecordSpan& span = dxSettingOf(field).record;
    if (!span.text)
    {
        block[span.offset] ^= span.alter;
        return;
    }
    unsigned char* text = block + span.offset;
    // Length of the name within its first 16 bytes; 16 when none of them is zero.
    const std::size_t length = std::find(text, text + dxKOBLI_NAME_MAX_LENGTH, 0) - text;
    unsigned char& changed = text[std::min(length, dxKOBLI_NAME_MAX_LENGTH - 1)];
    // For a name shorter than 16, its ending zero becomes '?', so for "Stage" the zero at index 5
    // becomes '?'. For a full name the 16th character changes, and a '?' already there becomes '>'
    // ('?' XOR 1), so the byte always differs.
    changed = changed == span.alter ? static_cast<unsigned char>(span.alter ^ 0x01) : span.alter;
}
