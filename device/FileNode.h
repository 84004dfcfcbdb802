// A file standing in for a node (the simulated node of --simulate and the tests), as
// each platform lets this program lock it, replace it and find it unreadable. The
// simulation asks here, so that it holds no platform code of its own.
#pragma once

#include "device/HidPlatform.h"

#include <wx/string.h>

#include <cstddef>
#include <memory>
#include <string>

class dxFileNodeAccess
{
public:
    explicit dxFileNodeAccess(const wxString& path);
    ~dxFileNodeAccess();
    dxFileNodeAccess(const dxFileNodeAccess&) = delete;
    dxFileNodeAccess& operator=(const dxFileNodeAccess&) = delete;

    // An advisory lock on the file (POSIX), taken again on the file that replaces it
    // at each Replace, so that it covers the node for as long as it is held. Windows:
    // a lock named after the file's full path (dxNamedLock).
    dxHidLock TryLock();
    void Unlock();

    // Puts `size` bytes in place of the file in one step. POSIX: written to a new file
    // beside it, then exchanged with it, which fails when the file is gone, so a node
    // unplugged meanwhile is not plugged in again; a held lock moves to the new file.
    // A file that is a link is written through (the link stays); one whose write bits
    // are off refuses, even for the administrator. Windows: bxWriteFileSafely.
    bool Replace(const void* data, std::size_t size);

    // True, with the system's text in `text`, when this user may not read the file: a
    // node file without read access is a node without access, as a node without the
    // udev rule is. Windows: never.
    static bool ReadDenied(const wxString& path, std::string& text);

private:
    struct Lock;  // what the platform holds while locked
    wxString m_Path;
    std::unique_ptr<Lock> m_Lock;
};
