/*
 * Watches one folder with inotify and tells the toolkit's event loop when entries matching the
 * target name change. Start creates a non-blocking descriptor, adds the folder watch and registers
 * the descriptor with the loop through Handler. When the descriptor is readable, Handler calls
 * Drain, which empties the queue and filters names, then runs the callback once. Stop undoes all
 * of this; Start calls it first and on any failure, and the destructor calls it too.
 */
#include "device/HidWatch.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>

#include <cerrno>
#include <cstring>

#include <sys/inotify.h>
#include <unistd.h>

namespace {
// Serves the inotify descriptor from the toolkit's event loop.
constexpr uint32_t kFolderEvents = IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO;
}  // namespace

class dxHidFolderWatch::Handler : public wxEventLoopSourceHandler
{
public:
    explicit Handler(dxHidFolderWatch& watch) : m_Watch(watch) {}

    void OnReadWaiting() override
    {
        // One step per batch: the events that arrived together are one change.
        if (m_Watch.Drain() && m_Watch.m_OnChange)
            m_Watch.m_OnChange();
    }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}

private:
    dxHidFolderWatch& m_Watch;
};

dxHidFolderWatch::dxHidFolderWatch(dxHidWatchTarget target) : m_Target(std::move(target))
{
}

dxHidFolderWatch::~dxHidFolderWatch()
{
    Stop();
}

bool dxHidFolderWatch::Start(Callback onChange)
{
    Stop();
    // Without a wxApp there is no event loop to serve the descriptor.
    if (m_Target.folder.empty() || !wxTheApp)
        return false;
    m_Fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_Fd < 0)
        return false;
    // IN_ONLYDIR makes the watch fail when the folder is not a directory.
    const uint32_t mask = kFolderEvents | (m_Target.contentChanges ? uint32_t(IN_CLOSE_WRITE) : 0u) | IN_ONLYDIR;
    m_Handler = std::make_unique<Handler>(*this);
    if (::inotify_add_watch(m_Fd, m_Target.folder.c_str(), mask) < 0 ||
        !(m_Source = wxEventLoopBase::AddSourceForFD(m_Fd, m_Handler.get(), wxEVENT_SOURCE_INPUT)))
    {
        Stop();
        return false;
    }
    // Set only after success, so a failed Start leaves no callback behind.
    m_OnChange = std::move(onChange);
    return true;
}

void dxHidFolderWatch::Stop()
{
    // The source goes before the handler it points to, and before the descriptor it watches is
    // closed.
    delete m_Source;  // removes it from the event loop
    m_Source = nullptr;
    m_Handler.reset();
    if (m_Fd >= 0)
        ::close(m_Fd);
    m_Fd = -1;
    m_OnChange = nullptr;
}

bool dxHidFolderWatch::Drain()
{
    if (m_Fd < 0)
        return false;
    bool relevant = false;
    alignas(inotify_event) char buffer[4096];
    for (;;)
    {
        const ssize_t got = ::read(m_Fd, buffer, sizeof buffer);
        if (got <= 0)
        {
            if (got < 0 && errno == EINTR)
                continue;
            break;  // EAGAIN: nothing more pending
        }
        // Each record is a fixed header followed by len name bytes, so the offset advances by
        // both.
        for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= got;)
        {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW)
            {
                relevant = true;  // events were lost: look anyway
                continue;
            }
            if (event->len == 0)
                continue;
            const char* name = event->name;
            const std::size_t length = std::strlen(name);
            const std::string& wanted = m_Target.name;
            const bool matches = m_Target.namePrefix
                                     ? length >= wanted.size() && std::strncmp(name, wanted.c_str(), wanted.size()) == 0
                                     : wanted == name;
            relevant = relevant || matches;
        }
    }
    return relevant;
}
