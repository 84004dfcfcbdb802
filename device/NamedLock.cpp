#ifdef _WIN32

#include "device/NamedLock.h"

#include <windows.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <set>

namespace {
// A mutex is recursive for the thread that holds it: two locks of this program on
// one key must still exclude each other, so the program keeps its own list too.
std::mutex g_HeldMutex;
std::set<std::wstring> g_Held;

// Object names cannot hold backslashes and are limited in length: a hash of the key.
std::wstring NameFor(const std::string& key)
{
    std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : key)
    {
        hash ^= std::uint64_t(std::tolower(c));
        hash *= 1099511628211ull;
    }
    wchar_t name[64];
    std::swprintf(name, 64, L"Local\\kobli-setup-lock-%016llx", static_cast<unsigned long long>(hash));
    return name;
}
}  // namespace

dxNamedLock::dxNamedLock(const std::string& key) : m_Name(NameFor(key))
{
}

dxNamedLock::~dxNamedLock()
{
    Unlock();
    if (m_Mutex)
        CloseHandle(static_cast<HANDLE>(m_Mutex));
}

dxHidLock dxNamedLock::TryLock()
{
    if (m_Held)
        return dxHidLock::Taken;
    {
        std::lock_guard<std::mutex> guard(g_HeldMutex);
        if (g_Held.count(m_Name))
            return dxHidLock::Busy;
    }
    if (!m_Mutex)
        m_Mutex = CreateMutexW(nullptr, FALSE, m_Name.c_str());
    if (!m_Mutex)
        return dxHidLock::Failed;
    switch (WaitForSingleObject(static_cast<HANDLE>(m_Mutex), 0))
    {
    case WAIT_OBJECT_0:
    case WAIT_ABANDONED:  // its holder ended without giving it back
        break;
    case WAIT_TIMEOUT:
        return dxHidLock::Busy;
    default:
        return dxHidLock::Failed;
    }
    std::lock_guard<std::mutex> guard(g_HeldMutex);
    g_Held.insert(m_Name);
    m_Held = true;
    return dxHidLock::Taken;
}

void dxNamedLock::Unlock()
{
    if (!m_Held)
        return;
    ReleaseMutex(static_cast<HANDLE>(m_Mutex));
    std::lock_guard<std::mutex> guard(g_HeldMutex);
    g_Held.erase(m_Name);
    m_Held = false;
}

#endif
