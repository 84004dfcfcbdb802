// Input: the node's 64-byte report data part (shorter inputs are zero-padded), then
// optional text that is used as the IP address and name before programming.
//
// Checked after read + program: the record decodes and encodes to the same bytes;
// settings the model refuses are never sent (the node keeps its bytes); otherwise the
// name goes out one byte per character and the field's last two bytes are zero;
// each port's universe word decodes to the protocol its property names; the tail and
// reserved fields are zero; the hardware address and serial go back as read.
#include "device/DeviceIds.h"
#include "simulation/HidSimulated.h"
#include "device/Kobli.h"
#include "fuzz/support/FuzzInit.h"

#include <cstdlib>
#include <cstring>

namespace {
void Check(bool ok)
{
    if (!ok)
        std::abort();
}

void CheckPort(const dxKobliPortRecord& port, const bxEnumProperty& type)
{
    Check(port.m_Mode == dxKOBLI_MODE_INPUT || port.m_Mode == dxKOBLI_MODE_OUTPUT);
    Check(port.m_ModeRepeated == port.m_Mode);
    Check(port.m_Reserved1 == 0 && port.m_Reserved2 == 0);
    int decoded = -1;
    unsigned id = 0;
    if (type.GetValue() >= 0 && type.GetValue() <= 2)
    {
        Check(dxDecodeUniverseWord(port.m_Universe, decoded, id));
        Check(decoded == type.GetValue());
        Check(dxClampUniverseId(decoded, id) == id);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    dxFuzzInit();
    auto node = std::make_shared<dxHidMemoryNode>();
    std::memcpy(node->block.data(), data, size < 64 ? size : 64);
    const auto original = node->block;

    // Round trip of the wire form alone.
    unsigned char again[dxKOBLI_RECORD_SIZE];
    dxKobliRecord::Decode(original.data()).Encode(again);
    Check(std::memcmp(again, original.data(), dxKOBLI_RECORD_SIZE) == 0);

    dxHidSimulated sim;
    sim.Add("sim:fuzz", dxKOBLI_VENDOR_ID, dxKOBLI_PRODUCT_ID, node);
    dxKobli kobli;
    kobli.GetHid().SetPlatform(&sim);
    Check(kobli.Connect() == dxConnectStep::NewlyOpened && kobli.IsConnected());
    Check(kobli.m_DeviceName.GetValue().length() <= dxKOBLI_NAME_MAX_LENGTH);
    Check(kobli.m_IpAddress.GetValue() == dxIpToString(dxIpFromString(kobli.m_IpAddress.GetValue())));

    if (size > 64)
    {
        const wxString text = wxString::From8BitData(reinterpret_cast<const char*>(data) + 64, size - 64);
        kobli.m_IpAddress.SetValue(text);
        kobli.m_DeviceName.SetValue(text);
        kobli.m_Port1UniverseId.SetValue(static_cast<unsigned>(size * 2654435761u));
    }
    const auto before = node->block;
    if (!kobli.IsProgrammable())
    {
        Check(!kobli.Program());
        Check(node->block == before);
        return 0;
    }
    Check(kobli.Program());

    const dxKobliRecord sent = dxKobliRecord::Decode(node->block.data());
    Check(sent.m_Name[16] == 0 && sent.m_Name[17] == 0);
    // One byte per character, whatever the characters are.
    Check(sent.GetName().length() == kobli.m_DeviceName.GetValue().length());
    Check(sent.m_Reserved == 0 && (sent.m_Flags & ~3u) == 0);
    Check(sent.m_IpAddress == dxIpFromString(kobli.m_IpAddress.GetValue()));
    Check(std::memcmp(sent.m_MacAddress.data(), original.data() + 36, 6) == 0);
    Check(sent.m_SerialNumber == (original[42] | (original[43] << 8)));
    CheckPort(sent.m_Ports[0], kobli.m_Port1UniverseType);
    CheckPort(sent.m_Ports[1], kobli.m_Port2UniverseType);
    for (std::size_t i = dxKOBLI_RECORD_SIZE; i < 64; ++i)
        Check(node->block[i] == 0);
    return 0;
}
