// The lock that stands in for flock on Windows (run under Wine): two holders of one
// key exclude each other, within this program as between programs, and a holder that
// ends without giving it back does not keep it.
#include "simulation/KobliSimulation.h"
#include "device/NamedLock.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <thread>

namespace {
// What another program's attempt on the lock object `name` finds, made from another
// thread (a mutex is recursive for the thread that holds it, so this one's would
// always succeed): WAIT_TIMEOUT while someone holds it.
DWORD TryFromAnotherThread(const std::wstring& name)
{
    DWORD result = WAIT_FAILED;
    std::thread([&] {
        HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
        if (!mutex)
            return;
        result = WaitForSingleObject(mutex, 0);
        if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED)
            ReleaseMutex(mutex);
        CloseHandle(mutex);
    }).join();
    return result;
}
}  // namespace

TEST(NamedLock, OneHolderPerKeyWhateverTheLetterCase)
{
    dxNamedLock first("\\\\?\\hid#vid_1209&pid_0001#7&1&0#{guid}");
    dxNamedLock second("\\\\?\\HID#VID_1209&PID_0001#7&1&0#{GUID}");
    dxNamedLock other("\\\\?\\hid#vid_1209&pid_0001#7&2&0#{guid}");
    EXPECT_EQ(first.Name(), second.Name());
    EXPECT_EQ(first.Name().find(L'\\', 6), std::wstring::npos) << "object names hold no backslash after Local\\";

    EXPECT_EQ(first.TryLock(), dxHidLock::Taken);
    EXPECT_EQ(first.TryLock(), dxHidLock::Taken) << "asking again while holding it";
    EXPECT_EQ(second.TryLock(), dxHidLock::Busy) << "a mutex is recursive per thread; the lock is not";
    EXPECT_EQ(other.TryLock(), dxHidLock::Taken) << "another device is another lock";
    first.Unlock();
    EXPECT_EQ(second.TryLock(), dxHidLock::Taken);
    EXPECT_EQ(first.TryLock(), dxHidLock::Busy);
}

// Held means held for everyone else until given back: another program (another
// thread's attempt on the same object) and another lock object in another thread
// both find it taken, under either letter case of the key.
TEST(NamedLock, HeldForEveryoneElseUntilGivenBack)
{
    dxNamedLock mine("C:\\Shows\\Rack.bin");
    dxNamedLock otherCase("c:\\SHOWS\\rack.BIN");
    ASSERT_EQ(TryFromAnotherThread(mine.Name()), WAIT_OBJECT_0) << "free before it is taken";
    ASSERT_EQ(mine.TryLock(), dxHidLock::Taken);
    EXPECT_EQ(TryFromAnotherThread(mine.Name()), WAIT_TIMEOUT) << "another program must find it held";
    EXPECT_EQ(TryFromAnotherThread(otherCase.Name()), WAIT_TIMEOUT) << "... under the key in any letter case";
    dxHidLock there = dxHidLock::Failed;
    std::thread([&] { there = otherCase.TryLock(); }).join();
    EXPECT_EQ(there, dxHidLock::Busy) << "another lock object, in another thread";
    EXPECT_TRUE(mine.IsHeld());
    mine.Unlock();
    EXPECT_EQ(TryFromAnotherThread(mine.Name()), WAIT_OBJECT_0) << "given back, it is free";
}

// Another program's holder, seen as the system sees it: a thread that takes the named
// object and ends. While it holds it the lock is busy; once it has ended, taken.
TEST(NamedLock, AHolderThatEndsWithoutGivingItBackDoesNotKeepIt)
{
    dxNamedLock mine("C:\\shows\\node.bin");
    HANDLE taken = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread holder([&] {
        HANDLE mutex = CreateMutexW(nullptr, FALSE, mine.Name().c_str());
        WaitForSingleObject(mutex, INFINITE);
        SetEvent(taken);
        WaitForSingleObject(release, INFINITE);
        CloseHandle(mutex);  // ends holding it: abandoned
    });
    ASSERT_EQ(WaitForSingleObject(taken, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(mine.TryLock(), dxHidLock::Busy);
    SetEvent(release);
    holder.join();
    EXPECT_EQ(mine.TryLock(), dxHidLock::Taken);
    CloseHandle(taken);
    CloseHandle(release);
}

// The simulated node's file is locked by its full path, so two programs programming
// one node file wait for each other on Windows as they do elsewhere.
TEST(NamedLock, TheSimulatedNodesFileIsLockedByItsPath)
{
    dxHidFileNode a("C:\\shows\\rack.bin");
    dxHidFileNode b("c:\\SHOWS\\rack.bin");
    EXPECT_EQ(a.TryLock(), dxHidLock::Taken);
    EXPECT_EQ(b.TryLock(), dxHidLock::Busy);
    a.Unlock();
    EXPECT_EQ(b.TryLock(), dxHidLock::Taken);
}
