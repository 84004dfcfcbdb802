// dxHidWatch: tells the program at once that HID interfaces may have come, gone or
// changed their access, so that it can run its connection step without waiting for
// its next timer tick. It only signals; what changed is found by the step itself.
//
// Linux: inotify on the binding's folder (the /dev root for hidraw nodes, or the
// folder of a file standing in for a node), served by the toolkit's event loop, so
// it costs nothing while nothing changes. Windows: device-interface notifications
// (WM_DEVICECHANGE) for the HID class to a hidden window of the GUI thread.
#pragma once

#include "device/HidPlatform.h"

#include <functional>
#include <memory>

class dxHidWatch
{
public:
    using Callback = std::function<void()>;

    virtual ~dxHidWatch();

    // Starts delivering: `onChange` runs on the GUI thread, from its event loop, once
    // for each batch of relevant changes that arrive together. False when the watch
    // cannot run (nothing is delivered then). A running watch is restarted. The
    // watch must not be stopped or destroyed from inside `onChange`.
    virtual bool Start(Callback onChange) = 0;
    // Stops delivering; does nothing when stopped. The destructor stops.
    virtual void Stop() = 0;

    // The watch that suits `platform` on this system, not started; nullptr when there
    // is nothing to watch (the caller relies on its timer).
    static std::unique_ptr<dxHidWatch> For(const dxHidPlatform& platform);
};

#ifdef __linux__
class wxEventLoopSource;

// inotify on one folder: entries whose names match the target that are created,
// deleted, moved in or out or change attributes (udev applies the access after
// creating a node), and with contentChanges also finished writes.
class dxHidFolderWatch : public dxHidWatch
{
public:
    explicit dxHidFolderWatch(dxHidWatchTarget target);
    ~dxHidFolderWatch() override;

    // False when the folder cannot be watched (missing, no inotify) or there is no
    // event loop to serve the watch.
    bool Start(Callback onChange) override;
    void Stop() override;

    // Reads every event pending now without waiting; true when one of them concerns
    // a watched name (or the queue overflowed). The event loop calls it before
    // `onChange`; tests call it to check the filter without a loop.
    bool Drain();

private:
    class Handler;

    dxHidWatchTarget m_Target;
    Callback m_OnChange;
    int m_Fd = -1;
    std::unique_ptr<Handler> m_Handler;
    wxEventLoopSource* m_Source = nullptr;
};
#endif  // __linux__

#ifdef _WIN32
// RegisterDeviceNotification for the HID interface class on a hidden message-only
// window of the calling (GUI) thread; arrival and removal run `onChange`.
class dxHidDeviceNotificationWatch : public dxHidWatch
{
public:
    dxHidDeviceNotificationWatch();
    ~dxHidDeviceNotificationWatch() override;

    bool Start(Callback onChange) override;
    void Stop() override;

    // The hidden window (an HWND), null while stopped; the probe sends it messages.
    void* Window() const { return m_Window; }
    // Handles one window message; true when it reported a change.
    bool OnMessage(unsigned message, unsigned long long wParam, const void* lParam);

private:
    Callback m_OnChange;
    void* m_Window = nullptr;
    void* m_Notification = nullptr;
};
#endif  // _WIN32
