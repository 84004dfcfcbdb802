// The lock that stands in for flock on Windows (run under Wine): two holders of one
// key exclude each other, within this program as between programs, and a holder that
// ends without giving it back does not keep it.
#include "simulation/KobliSimulation.h"
#include "device/NamedLock.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <thread>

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
