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
    m_MacAddress = m_Config.m_MacAddress;
    m_SerialNumber = m_Config.m_SerialNumber;
    if (m_UnsentEdits)
        return true;

    m_DeviceName.SetValue(m_Config.GetName());
    m_IpAddress.SetValue(IpToString(m_Config.m_IpAddress));
    m_SubnetMask.SetValue(IpToString(m_Config.m_SubnetMask));
    m_LedAddress.SetValue(m_Config.m_LedAddress);
    m_RemoteEnabled.SetValue((m_Config.m_Flags & dxKOBLI_FLAG_REMOTE) != 0);
    m_DhcpServerEnabled.SetValue((m_Config.m_Flags & dxKOBLI_FLAG_DHCP_SERVER) != 0);
    ReadPort(m_Config.m_Ports[0], m_Port1Mode, m_Port1UniverseType, m_Port1UniverseId);
    ReadPort(m_Config.m_Ports[1], m_Port2Mode, m_Port2UniverseType, m_Port2UniverseId);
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

bool dxKobli::Program()
{
    if (!m_Hid.IsOpen())
        return false;

    m_Config.SetName(m_DeviceName.GetValue());
    m_Config.m_IpAddress = IpFromString(m_IpAddress.GetValue());
    m_Config.m_SubnetMask = IpFromString(m_SubnetMask.GetValue());
    m_Config.m_Reserved = 0;
    m_Config.m_LedAddress = static_cast<std::uint16_t>(m_LedAddress.GetValue() & 0xFFFFu);
    m_Config.m_Flags = (m_RemoteEnabled.GetValue() ? dxKOBLI_FLAG_REMOTE : 0u) |
                       (m_DhcpServerEnabled.GetValue() ? dxKOBLI_FLAG_DHCP_SERVER : 0u);
    BuildPort(m_Config.m_Ports[0], m_Port1Mode, m_Port1UniverseType, m_Port1UniverseId);
    BuildPort(m_Config.m_Ports[1], m_Port2Mode, m_Port2UniverseType, m_Port2UniverseId);
    // Hardware address and serial number go back as the node last reported them.

    unsigned char data[dxKOBLI_REPORT_DATA_SIZE] = {};
    m_Config.Encode(data);
    if (m_Hid.SetFeature(data, REPORT_ID))
    {
        m_UnsentEdits = false;
        return true;
    }
    m_Hid.Close();
    m_State = dxKOBLI_NO_NODE;
    m_UnsentEdits = true;
    return false;
}
