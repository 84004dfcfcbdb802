// The Linux binding of the HID layer: the kernel's hidraw interface.
// Interfaces are listed from <sysfsRoot>/hidrawN (identifiers from device/uevent)
// and opened as <devRoot>/hidrawN; both roots are parameters so that listing and
// matching can run against a fake tree.
#pragma once

#include "device/HidPlatform.h"

#include <string>

class dxHidLinux : public dxHidPlatform
{
public:
    explicit dxHidLinux(std::string sysfsRoot = "/sys/class/hidraw", std::string devRoot = "/dev");

    // Interfaces hidrawN in ascending N; entries whose uevent has no readable
    // HID_ID are left out. Path: <devRoot>/hidrawN.
    std::vector<dxHidInterfaceInfo> Enumerate() override;
    // Opens the path read-write. Handles may outlive this object.
    std::unique_ptr<dxHidHandle> Open(const dxHidInterfaceInfo& info) override;

private:
    std::string m_SysfsRoot;
    std::string m_DevRoot;
};
