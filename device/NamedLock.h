// A lock that every program on this computer asking for the same key respects, taken
// without waiting. Windows has no flock: a named mutex stands in, which the system
// gives back when its holder ends, even by a crash. Compiled on Windows only.
#pragma once

#ifdef _WIN32

#include "device/HidPlatform.h"

#include <string>

class dxNamedLock
{
public:
    // `key` names what is locked, such as a device path or a file's full path; keys
    // that differ only in letter case name the same lock. Nothing is taken yet.
    explicit dxNamedLock(const std::string& key);
    // Gives the lock back when held.
    ~dxNamedLock();
    dxNamedLock(const dxNamedLock&) = delete;
    dxNamedLock& operator=(const dxNamedLock&) = delete;

    // Taken (also when this object holds it already), Busy while another program or
    // another dxNamedLock of this program holds it, Failed when the system refuses
    // the lock object.
    dxHidLock TryLock();
    // Gives the lock back; does nothing when not held.
    void Unlock();
    bool IsHeld() const { return m_Held; }
    // The system's name of the lock object ("Local\kobli-setup-lock-<hash>").
    const std::wstring& Name() const { return m_Name; }

private:
    std::wstring m_Name;
    void* m_Mutex = nullptr;
    bool m_Held = false;
};

#endif
