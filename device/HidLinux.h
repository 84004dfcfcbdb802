// The Linux binding of the HID layer: the kernel's hidraw interface.
// Interfaces are listed from <sysfsRoot>/hidrawN (identifiers from device/uevent)
// and opened as <devRoot>/hidrawN; both roots are parameters so that listing and
// matching can run against a fake tree.
#pragma once

#include "device/HidPlatform.h"

#include <functional>
#include <string>

// The reason for an open(2) failure with this errno value, with the system's text.
dxHidOpenError dxHidErrorFromErrno(int error);

class dxHidLinux : public dxHidPlatform
{
public:
    // The call that opens a device node: returns a descriptor, or -1 with errno set.
    using OpenCall = std::function<int(const char* path, int flags)>;

    explicit dxHidLinux(std::string sysfsRoot = "/sys/class/hidraw", std::string devRoot = "/dev");

    // Replaces open(2) for device nodes (tests: every errno without file modes, which
    // root ignores); an empty call restores open(2).
    void SetOpenCall(OpenCall call) { m_OpenCall = std::move(call); }

    // Interfaces hidrawN in ascending N; entries whose uevent has no readable
    // HID_ID are left out. Path: <devRoot>/hidrawN.
    std::vector<dxHidInterfaceInfo> Enumerate() override;
    // Opens the path read-write; the errno of a failure is mapped by
    // dxHidErrorFromErrno. Handles may outlive this object.
    std::unique_ptr<dxHidHandle> Open(const dxHidInterfaceInfo& info, dxHidOpenError& error) override;
    // The device node still exists.
    bool IsPresent(const dxHidInterfaceInfo& info) override;
    // The entries hidraw* of the /dev root.
    dxHidWatchTarget GetWatchTarget() const override;

private:
    OpenCall m_OpenCall;
    std::string m_SysfsRoot;
    std::string m_DevRoot;
};
