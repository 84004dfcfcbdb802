#include "device/HidDevice.h"

#include <cstring>

dxHidDevice::dxHidDevice() = default;

dxHidDevice::~dxHidDevice()
{
    Close();
}

bool dxHidDevice::Open(int vendorId, int productId)
{
    Close();
    dxHidPlatform& platform = m_Platform ? *m_Platform : dxHidPlatform::Default();
    const uint16_t vid = static_cast<uint16_t>(vendorId & 0xFFFF);
    const uint16_t pid = static_cast<uint16_t>(productId & 0xFFFF);

    // One listing per Open: the interface indexes are positions in it.
    const std::vector<dxHidInterfaceInfo> interfaces = platform.Enumerate();
    const std::size_t count = interfaces.size() < std::size_t(dxHID_MAX_INTERFACES)
                                  ? interfaces.size()
                                  : std::size_t(dxHID_MAX_INTERFACES);
    for (std::size_t index = 0; index < count; ++index)
    {
        const dxHidInterfaceInfo& info = interfaces[index];
        if (!platform.Matches(info, vid, pid))
            continue;
        std::unique_ptr<dxHidHandle> handle = platform.Open(info);
        if (!handle)
            continue;
        // A device whose capabilities are unknown, or whose reports would overrun the
        // transfer buffer, cannot be served safely: pass it over like an unopenable one.
        dxHidReportLengths lengths;
        if (!handle->GetReportLengths(lengths) || lengths.input > dxHID_BUFFER_SIZE ||
            lengths.output > dxHID_BUFFER_SIZE || lengths.feature > dxHID_BUFFER_SIZE)
            continue;
        m_Handle = std::move(handle);
        m_InputReportLength = lengths.input;
        m_OutputReportLength = lengths.output;
        m_FeatureReportLength = lengths.feature;
        m_Path = info.path;
        return true;
    }
    return false;
}

void dxHidDevice::Close()
{
    m_Handle.reset();
    m_Path.clear();
}

namespace
{
// Length of the data part for a report length; 0 when the device has no such report.
std::size_t DataLength(uint16_t reportLength)
{
    return reportLength > 0 ? std::size_t(reportLength) - 1 : 0;
}
}

bool dxHidDevice::GetFeature(unsigned char* data, unsigned char reportId)
{
    const std::size_t dataLength = DataLength(m_FeatureReportLength);
    std::memset(data, 0, dataLength);
    if (!m_Handle || m_FeatureReportLength == 0)
        return false;
    unsigned char buffer[dxHID_BUFFER_SIZE] = {};
    buffer[0] = reportId;
    if (!m_Handle->GetFeature(buffer, m_FeatureReportLength))
        return false;
    std::memcpy(data, buffer + 1, dataLength);
    return true;
}

bool dxHidDevice::SetFeature(const unsigned char* data, unsigned char reportId)
{
    if (!m_Handle || m_FeatureReportLength == 0)
        return false;
    unsigned char buffer[dxHID_BUFFER_SIZE] = {};
    buffer[0] = reportId;
    std::memcpy(buffer + 1, data, DataLength(m_FeatureReportLength));
    return m_Handle->SetFeature(buffer, m_FeatureReportLength);
}

bool dxHidDevice::Read(unsigned char* data, unsigned char reportId, int timeoutMs)
{
    const std::size_t dataLength = DataLength(m_InputReportLength);
    std::memset(data, 0, dataLength);
    if (!m_Handle || m_InputReportLength == 0)
        return false;
    unsigned char buffer[dxHID_BUFFER_SIZE] = {};
    buffer[0] = reportId;
    if (!m_Handle->Read(buffer, m_InputReportLength, timeoutMs))
        return false;
    std::memcpy(data, buffer + 1, dataLength);
    return true;
}

bool dxHidDevice::Write(const unsigned char* data, unsigned char reportId)
{
    if (!m_Handle || m_OutputReportLength == 0)
        return false;
    unsigned char buffer[dxHID_BUFFER_SIZE] = {};
    buffer[0] = reportId;
    std::memcpy(buffer + 1, data, DataLength(m_OutputReportLength));
    return m_Handle->Write(buffer, m_OutputReportLength, dxHID_WRITE_TIMEOUT_MS);
}

bool dxHidDevice::SetNumInputBuffers(int count)
{
    if (!m_Handle)
        return false;
    return m_Handle->SetNumInputBuffers(count);
}
