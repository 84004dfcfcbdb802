/*
 * Picks a watch from the binding's watch target: a folder watch on Linux, a device-notification
 * watch on Windows, otherwise none; returned unstarted.
 */
#include "device/HidWatch.h"

dxHidWatch::~dxHidWatch() = default;

std::unique_ptr<dxHidWatch> dxHidWatch::For(const dxHidPlatform& platform)
{
    const dxHidWatchTarget target = platform.GetWatchTarget();
#if defined(__linux__)
    if (target.kind == dxHidWatchTarget::FOLDER)
        return std::make_unique<dxHidFolderWatch>(target);
#elif defined(_WIN32)
    if (target.kind == dxHidWatchTarget::SYSTEM)
        return std::make_unique<dxHidDeviceNotificationWatch>();
#endif
    return nullptr;
}
