// The process around the commands: the standard streams, exact file names, the check of every write
// to standard output, and the stop the user asks for (SIGINT, SIGTERM).
#include "cli/HeadlessSteps.h"
#include "device/ProcessPlatform.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <iostream>

namespace {

std::atomic<bool> g_Interrupted{false};
std::atomic<int> g_Signal{0};
extern "C" void OnInterrupt(int signal)
{
    g_Signal = signal;
    g_Interrupted = true;
}

}  // namespace

using namespace dxHeadless;

void dxReserveStandardStreams()
{
    dxReserveClosedStandardStreams();
}

void dxUseExactFileNames()
{
    dxUseExactFileNameBytes();
}

int dxFinishOutput(int rc)
{
    std::cout.flush();
    bool failed = !std::cout;
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        failed = true;
    const int error = errno;
    if (!failed)
        return rc;
    const wxString message =
        error ? wxString::Format(_("the output could not be written: %s"), dxFromBytes(std::strerror(error)))
              : wxString(_("the output could not be written"));
    std::fprintf(stderr, "kobli-setup: %s\n", dxBytes(message).c_str());
    // A failure the command already had (a node that failed, a signal) is the more
    // serious one and keeps its status; the output's is said above.
    return rc == dxEXIT_OK ? int(dxEXIT_BAD_INPUT) : rc;
}

dxHeadlessHooks dxProcessHooks()
{
    // The handler only sets the flag; the waits look at it between polls.
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    // A reader that went away (`| head -1`) must not end the program in the middle of
    // a node: writing then fails, which the commands see and report.
    dxIgnoreBrokenPipe();

    dxHeadlessHooks hooks;
    hooks.interrupted = [] { return g_Interrupted.load(); };
    hooks.stopCode = [] { return g_Signal == SIGTERM ? int(dxEXIT_TERMINATED) : int(dxEXIT_INTERRUPTED); };
    hooks.pause = [](int ms) {
        // Short slices, so that Ctrl+C ends a wait promptly.
        for (int left = ms; left > 0 && !g_Interrupted; left -= 20)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(left, 20)));
        return !g_Interrupted.load();
    };
    return hooks;
}
