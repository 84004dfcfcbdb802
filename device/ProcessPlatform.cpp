/*
 * Three start-up settings for POSIX processes, each empty on Windows: closed descriptors 0 to 2
 * are held on the null device, file names keep bytes that are not UTF-8, and SIGPIPE is ignored.
 */
#include "device/ProcessPlatform.h"

#include <wx/strconv.h>

#include <cerrno>
#include <csignal>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

void dxReserveClosedStandardStreams()
{
#ifndef _WIN32
    for (int fd = 0; fd <= 2; ++fd)
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF)
        {
            const int held = open("/dev/null", O_RDONLY);
            // When open returns fd itself (the lowest free number), the stream is already held, so
            // it must not be closed.
            if (held >= 0 && held != fd)
            {
                dup2(held, fd);
                close(held);
            }
        }
#endif
}

void dxUseExactFileNameBytes()
{
#ifndef _WIN32
    // Static, because wxConvFileName keeps pointing at it for the rest of the process.
    static wxMBConvUTF8 exact(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    wxConvFileName = &exact;
#endif
}

void dxIgnoreBrokenPipe()
{
#ifndef _WIN32
    std::signal(SIGPIPE, SIG_IGN);
#endif
}
