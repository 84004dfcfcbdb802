#include "device/Kobli.h"

#include "device/DeviceIds.h"

#include <wx/intl.h>

#include <cstring>

wxIMPLEMENT_CLASS(dxKobli, bxObjectWithProperties);

dxKobli* g_Kobli = nullptr;

namespace {
constexpr unsigned char REPORT_ID = 0;
}  // namespace

dxKobli::dxKobli()
{
    SetName("Kobli");

    m_GenericCategory.Init(this, _("Generic"));
    AddProperty(&m_GenericCategory);
    m_DeviceName.Init(this, _("Name"), wxPG_LABEL, 0, _("My Kobli"));
    AddProperty(&m_DeviceName);
    m_DeviceName.SetMaxLength(static_cast<int>(dxKOBLI_NAME_MAX_LENGTH));
    m_IpAddress.Init(this, _("IP Address"), wxPG_LABEL, 0, _("0.0.0.0"));
    AddProperty(&m_IpAddress);
    m_SubnetMask.Init(this, _("Subnet Mask"), wxPG_LABEL, 0, _("0.0.0.0"));
    AddProperty(&m_SubnetMask);
    m_DhcpServerEnabled.Init(this, _("DHCP Server Enabled"), wxPG_LABEL, 0, true);
    AddProperty(&m_DhcpServerEnabled);
    m_RemoteEnabled.Init(this, _("Remote Enabled"), wxPG_LABEL, 0, true);
    AddProperty(&m_RemoteEnabled);
    m_LedAddress.Init(this, _("LED Address"), wxPG_LABEL, 0, 0);
    AddProperty(&m_LedAddress);

    // Fixed protocol names, not translated; the values are the choice indexes.
    wxPGChoices universeTypes;
    universeTypes.Add("ArtNet", dxUNIVERSE_ARTNET);
    universeTypes.Add("sACN", dxUNIVERSE_SACN);
    universeTypes.Add("Shownet", dxUNIVERSE_SHOWNET);

    m_Port1Category.Init(this, _("Port 1"));
    AddProperty(&m_Port1Category);
    m_Port1Mode.Init(this, _("Mode"), wxPG_LABEL, 0, false);
    AddProperty(&m_Port1Mode);
    m_Port1UniverseId.Init(this, _("Universe ID"), wxPG_LABEL, 0, 0);
    AddProperty(&m_Port1UniverseId);
    m_Port1UniverseType.Init(this, _("Universe Type"), universeTypes, wxPG_LABEL, 0, dxUNIVERSE_ARTNET);
    AddProperty(&m_Port1UniverseType);

    m_Port2Category.Init(this, _("Port 2"));
    AddProperty(&m_Port2Category);
    m_Port2Mode.Init(this, _("Mode"), wxPG_LABEL, 0, false);
    AddProperty(&m_Port2Mode);
    m_Port2UniverseId.Init(this, _("Universe ID"), wxPG_LABEL, 0, 0);
    AddProperty(&m_Port2UniverseId);
    m_Port2UniverseType.Init(this, _("Universe Type"), universeTypes, wxPG_LABEL, 0, dxUNIVERSE_ARTNET);
    AddProperty(&m_Port2UniverseType);

    m_MacAddress.fill(0);
    m_SerialNumber = 0;
    m_State = dxKOBLI_NO_NODE;
    m_Baseline = Snapshot();
}

dxKobli::~dxKobli()
{
    m_Hid.Close();
}

int dxKobli::Connect()
{
    // An unplugged node is let go at once, so the pages never offer to program it.
    if (m_Hid.IsOpen() && !m_Hid.IsPresent())
        m_Hid.Close();
    if (m_Hid.IsOpen())
    {
        if (m_State != dxKOBLI_CONNECTED && ReadFromDevice())
            m_State = dxKOBLI_CONNECTED;
        return 1;
    }
    m_State = dxKOBLI_NO_NODE;
    if (!m_Hid.Open(dxKOBLI_VENDOR_ID, dxKOBLI_PRODUCT_ID))
    {
        if (m_Hid.GetOpenError().PresentButUnopenable())
            m_State = dxKOBLI_NOT_ACCESSIBLE;
        return 0;
    }
    if (ReadFromDevice())
        m_State = dxKOBLI_CONNECTED;
    return 2;
}

dxHidOpenError dxKobli::GetOpenError() const
{
    return m_State == dxKOBLI_NOT_ACCESSIBLE ? m_Hid.GetOpenError() : dxHidOpenError();
}

void dxKobli::ReadPort(const dxKobliPortConfig& port, bxBoolProperty& mode, bxEnumProperty& type, bxUIntProperty& id)
{
    mode.SetValue(port.m_Mode == dxKOBLI_MODE_INPUT);
    int universeType = 0;
    unsigned universeId = 0;
    // A word below 0x100 names no protocol: the port keeps what it had.
    if (dxDecodeUniverseWord(port.m_Universe, universeType, universeId))
    {
        type.SetValue(universeType);
        id.SetValue(universeId);
    }
}

std::vector<wxString> dxKobli::Snapshot() const
{
    std::vector<wxString> values;
    for (bxProperty* p : *GetProperties())
        if (!p->IsCategory())
            values.push_back(p->GetValueAsString(0));
    return values;
}

bool dxKobli::HoldsUserSettings() const
{
    return m_UserSettings || Snapshot() != m_Baseline;
}

void dxKobli::SettingsNowTheNodes()
{
    m_UserSettings = false;
    m_Baseline = Snapshot();
}

void dxKobli::TakeSettingsFrom(const dxKobliConfig& config)
{
    m_DeviceName.SetValue(config.GetName());
    m_IpAddress.SetValue(IpToString(config.m_IpAddress));
    m_SubnetMask.SetValue(IpToString(config.m_SubnetMask));
    m_LedAddress.SetValue(config.m_LedAddress);
    m_RemoteEnabled.SetValue((config.m_Flags & dxKOBLI_FLAG_REMOTE) != 0);
    m_DhcpServerEnabled.SetValue((config.m_Flags & dxKOBLI_FLAG_DHCP_SERVER) != 0);
    ReadPort(config.m_Ports[0], m_Port1Mode, m_Port1UniverseType, m_Port1UniverseId);
    ReadPort(config.m_Ports[1], m_Port2Mode, m_Port2UniverseType, m_Port2UniverseId);
    SettingsNowTheNodes();
}

bool dxKobli::UseNodeSettings()
{
    if (!m_HasNodeRecord)
        return false;
    TakeSettingsFrom(m_Config);
    return true;
}

bool dxKobli::ReadFromDevice()
{
    if (!m_Hid.IsOpen())
        return false;
    // The link moves (feature length - 1) bytes, at most 64; a shorter report
    // leaves the rest zero.
    unsigned char data[dxHidDevice::dxHID_BUFFER_SIZE - 1] = {};
    static_assert(sizeof data == dxKOBLI_REPORT_DATA_SIZE, "report data part");
    if (!m_Hid.GetFeature(data, REPORT_ID))
    {
        m_Hid.Close();
        m_State = dxKOBLI_NO_NODE;
        return false;
    }
    m_Config = dxKobliConfig::Decode(data);
    m_HasNodeRecord = true;
    m_MacAddress = m_Config.m_MacAddress;
    m_SerialNumber = m_Config.m_SerialNumber;
    // Settings the user loaded or typed are not replaced by whatever node turns up.
    if (!HoldsUserSettings())
        TakeSettingsFrom(m_Config);
    return true;
}

void dxKobli::BuildPort(dxKobliPortConfig& port, const bxBoolProperty& mode, const bxEnumProperty& type,
                        const bxUIntProperty& id)
{
    port.m_Mode = mode.GetValue() ? dxKOBLI_MODE_INPUT : dxKOBLI_MODE_OUTPUT;
    port.m_ModeRepeated = port.m_Mode;
    // An unknown type leaves the word as it was; an ID its protocol cannot carry
    // is brought into range instead of landing in another protocol's range.
    dxEncodeUniverseWord(type.GetValue(), id.GetValue(), port.m_Universe);
    port.m_Reserved1 = 0;
    port.m_Reserved2 = 0;
}

dxKobliConfig dxKobli::BuildRecord() const
{
    dxKobliConfig record = m_Config;
    record.SetName(m_DeviceName.GetValue());
    record.m_IpAddress = IpFromString(m_IpAddress.GetValue());
    record.m_SubnetMask = IpFromString(m_SubnetMask.GetValue());
    record.m_Reserved = 0;
    record.m_LedAddress = static_cast<std::uint16_t>(m_LedAddress.GetValue() & 0xFFFFu);
    record.m_Flags = (m_RemoteEnabled.GetValue() ? dxKOBLI_FLAG_REMOTE : 0u) |
                     (m_DhcpServerEnabled.GetValue() ? dxKOBLI_FLAG_DHCP_SERVER : 0u);
    BuildPort(record.m_Ports[0], m_Port1Mode, m_Port1UniverseType, m_Port1UniverseId);
    BuildPort(record.m_Ports[1], m_Port2Mode, m_Port2UniverseType, m_Port2UniverseId);
    // Hardware address and serial number go back as the node last reported them.
    return record;
}

dxProgramResult dxKobli::ProgramAndVerify()
{
    dxProgramResult result;
    if (!m_Hid.IsOpen())
    {
        result.status = dxProgramResult::NotConnected;
        return result;
    }
    for (const dxKobliProblem& problem : Validate())
        if (!problem.check.IsValid())
            result.problems.push_back(problem);
    if (!result.problems.empty())
    {
        result.status = dxProgramResult::InvalidSettings;
        return result;
    }

    const dxKobliConfig sent = BuildRecord();
    unsigned char data[dxKOBLI_REPORT_DATA_SIZE] = {};
    sent.Encode(data);
    m_Config = sent;
    auto lost = [this, &result](dxProgramResult::Status status) {
        m_Hid.Close();
        m_State = dxKOBLI_NO_NODE;
        m_UserSettings = true;
        result.status = status;
        return result;
    };
    if (!m_Hid.SetFeature(data, REPORT_ID))
        return lost(dxProgramResult::SendFailed);

    // A node that did not take the settings must not pass for one that did.
    unsigned char back[dxKOBLI_REPORT_DATA_SIZE] = {};
    if (!m_Hid.GetFeature(back, REPORT_ID))
        return lost(dxProgramResult::ReadBackFailed);
    const dxKobliConfig kept = dxKobliConfig::Decode(back);
    result.notKept = dxDifferingFields(sent, kept);
    m_Config = kept;
    if (!result.notKept.empty())
    {
        m_UserSettings = true;
        result.status = dxProgramResult::NotKept;
        return result;
    }
    SettingsNowTheNodes();
    return result;
}

bool dxKobli::Program()
{
    return ProgramAndVerify().Ok();
}

std::vector<dxKobliProblem> dxKobli::Validate() const
{
    static const dxKobliField checked[] = {dxKobliField::Port1Universe, dxKobliField::Port2Universe,
                                           dxKobliField::IpAddress,     dxKobliField::SubnetMask,
                                           dxKobliField::Name,          dxKobliField::LedAddress};
    std::vector<dxKobliProblem> problems;
    for (dxKobliField field : checked)
    {
        const dxFieldCheck check = CheckField(field);
        if (check.level != dxFieldCheck::Valid)
            problems.push_back({field, check});
    }
    return problems;
}

bool dxKobli::IsProgrammable() const
{
    for (const dxKobliProblem& problem : Validate())
        if (!problem.check.IsValid())
            return false;
    return true;
}

dxFieldCheck dxKobli::CheckField(dxKobliField field) const
{
    const bool dynamic = dxIsDynamicAddress(m_IpAddress.GetValue(), m_SubnetMask.GetValue());
    switch (field)
    {
    case dxKobliField::Name:
        return dxCheckName(m_DeviceName.GetValue());
    case dxKobliField::IpAddress:
        return dxCheckAddress(m_IpAddress.GetValue(), dynamic);
    case dxKobliField::SubnetMask:
        return dxCheckMask(m_SubnetMask.GetValue(), dynamic);
    case dxKobliField::LedAddress:
        return dxCheckLedAddress(m_LedAddress.GetValue());
    case dxKobliField::Port1Universe:
        return dxCheckUniverse(m_Port1UniverseType.GetValue(), m_Port1UniverseId.GetValue());
    case dxKobliField::Port2Universe:
        return dxCheckUniverse(m_Port2UniverseType.GetValue(), m_Port2UniverseId.GetValue());
    default:
        return {};
    }
}

namespace {
// A decimal number of at most `max`, digits only (what the file writer produces).
bool ParseNumberUpTo(const wxString& text, unsigned long long max, unsigned long long* value = nullptr)
{
    if (text.empty() || text.length() > 20)
        return false;
    unsigned long long n = 0;
    for (wxUniChar c : text)
    {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + (c.GetValue() - '0');
        if (n > max)
            return false;
    }
    if (value)
        *value = n;
    return true;
}
}  // namespace

wxString dxKobli::CheckStoredValue(const bxProperty& property, const wxString& text) const
{
    const bxProperty* p = &property;
    if (p == &m_RemoteEnabled || p == &m_DhcpServerEnabled || p == &m_Port1Mode || p == &m_Port2Mode)
        return (text == "True" || text == "False") ? wxString() : wxString("is neither \"True\" nor \"False\"");
    if (p == &m_Port1UniverseType || p == &m_Port2UniverseType)
    {
        unsigned long long type = 0;
        dxUniverseRange range;
        return ParseNumberUpTo(text, dxUNIVERSE_SHOWNET, &type) && dxGetUniverseRange(int(type), range)
                   ? wxString()
                   : wxString("is not 0 (Art-Net), 1 (sACN) or 2 (Shownet)");
    }
    if (p == &m_Port1UniverseId || p == &m_Port2UniverseId)
        return ParseNumberUpTo(text, dxUNIVERSE_FIELD_MAX)
                   ? wxString()
                   : wxString::Format("is not a universe number from 0 to %u", dxUNIVERSE_FIELD_MAX);
    if (p == &m_LedAddress)
        return ParseNumberUpTo(text, dxLED_FIELD_MAX)
                   ? wxString()
                   : wxString::Format("is not a number from 0 to %u", dxLED_FIELD_MAX);
    if (p == &m_DeviceName)
        return text.length() <= dxKOBLI_NAME_MAX_LENGTH
                   ? wxString()
                   : wxString::Format("is longer than %zu characters", dxKOBLI_NAME_MAX_LENGTH);
    if (p == &m_IpAddress || p == &m_SubnetMask)
        return text.length() <= dxADDRESS_TEXT_MAX
                   ? wxString()
                   : wxString::Format("is longer than any address (%zu characters)", text.length());
    return wxString();
}

wxString dxProgramResult::Message() const
{
    wxString text;
    switch (status)
    {
    case Programmed:
        return text;
    case NotConnected:
    case SendFailed:
        return "The Kobli was not programmed: it did not accept the settings or is no longer connected.\n\n"
               "Your settings are kept. You can save them to a file, or connect the Kobli and press "
               "\"Program and Exit\" again.";
    case ReadBackFailed:
        return "The Kobli was not programmed: it did not report its settings back after programming, so "
               "they cannot be trusted.\n\nYour settings are kept. Connect the Kobli and press "
               "\"Program and Exit\" again.";
    case InvalidSettings:
        text = "Nothing was programmed. Please correct these settings first:\n";
        for (const dxKobliProblem& problem : problems)
            text += "\n- " + dxFieldDescription(problem.field) + ": " + problem.check.why;
        return text;
    case NotKept:
        text = "The Kobli was not programmed: it did not keep these settings:\n";
        for (dxKobliField field : notKept)
            text += "\n- " + dxFieldDescription(field);
        text += "\n\nYour settings are kept. Press \"Program and Exit\" to try again.";
        return text;
    }
    return text;
}
