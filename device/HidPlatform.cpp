/*
 * Default implementations shared by every binding: a handle with no lock, no error text and no
 * liveness check; a platform that matches on listed identifiers and finds presence by relisting.
 * Also holds the process-wide default binding, the reason names, and a binding with no interfaces
 * for systems other than Linux and Windows.
 */
#include "device/HidPlatform.h"

#include <cstdio>

namespace {
// Null makes Default() fall back to Native(); only SetDefault changes it, and the pointer is not
// owned.
dxHidPlatform* g_DefaultPlatform = nullptr;
}

dxHidHandle::~dxHidHandle() = default;

dxHidLock dxHidHandle::TryLock()
{
    return dxHidLock::Taken;
}

void dxHidHandle::Unlock()
{
}

std::string dxHidHandle::LastErrorText() const
{
    return std::string();
}

bool dxHidHandle::IsAlive()
{
    return true;
}

const char* dxHidOpenReasonName(dxHidOpenReason reason)
{
    switch (reason)
    {
    case dxHID_OPEN_OK:
        return "ok";
    case dxHID_OPEN_DENIED:
        return "permission denied";
    case dxHID_OPEN_BUSY:
        return "busy";
    case dxHID_OPEN_GONE:
        return "gone";
    case dxHID_OPEN_OTHER:
        break;
    }
    // Reached for dxHID_OPEN_OTHER and for any value outside the enumeration.
    return "other";
}

dxHidPlatform::~dxHidPlatform() = default;

bool dxHidPlatform::Matches(const dxHidInterfaceInfo& info, uint16_t vendorId, uint16_t productId) const
{
    return info.vendorId == vendorId && info.productId == productId;
}

bool dxHidPlatform::IsPresent(const dxHidInterfaceInfo& info)
{
    // Each call costs a full listing, and the match is by exact path only.
    for (const dxHidInterfaceInfo& listed : Enumerate())
        if (listed.path == info.path)
            return true;
    return false;
}

dxHidWatchTarget dxHidPlatform::GetWatchTarget() const
{
    return {};
}

dxHidPlatform& dxHidPlatform::Default()
{
    return g_DefaultPlatform ? *g_DefaultPlatform : Native();
}

void dxHidPlatform::SetDefault(dxHidPlatform* platform)
{
    g_DefaultPlatform = platform;
}

bool dxHidPathMatches(const std::string& path, uint16_t vendorId, uint16_t productId)
{
    char text[32];
    // Example: vendor 0x046D, product 0xC52B gives "vid_046d&pid_c52b"; %04x writes lower-case
    // hex, so a path spelling it in capitals does not match.
    std::snprintf(text, sizeof text, "vid_%04x&pid_%04x", static_cast<unsigned>(vendorId),
                  static_cast<unsigned>(productId));
    return path.find(text) != std::string::npos;
}

#if !defined(__linux__) && !defined(_WIN32)
// No binding for this system: no interface is ever present.
namespace {
class dxHidNoPlatform : public dxHidPlatform
{
public:
    std::vector<dxHidInterfaceInfo> Enumerate() override { return {}; }
    std::unique_ptr<dxHidHandle> Open(const dxHidInterfaceInfo&, dxHidOpenError& error) override
    {
        error.reason = dxHID_OPEN_GONE;
        return nullptr;
    }
};
}  // namespace

dxHidPlatform& dxHidPlatform::Native()
{
    static dxHidNoPlatform platform;
    return platform;
}
#endif
