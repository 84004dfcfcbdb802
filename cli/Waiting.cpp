// Waiting for a condition (a node appearing or going away) in slices of the hooks' pause, until a
// limit or the user's stop.
#include "cli/HeadlessSteps.h"

namespace dxHeadless {

// Looks for `condition` every pollMs until it holds, `limitMs` have passed (a
// negative limit waits without end) or the user interrupts. Time is what the hooks
// let pass, so a test or benchmark decides how long a wait takes.
WaitResult WaitFor(const std::function<bool()>& condition, long long limitMs, const dxHeadlessHooks& hooks)
{
    long long waited = 0;
    for (;;)
    {
        if (hooks.interrupted())
            return WaitResult::Interrupted;
        if (condition())
            return WaitResult::Done;
        if (limitMs >= 0 && waited >= limitMs)
            return WaitResult::TimedOut;
        if (!hooks.pause(hooks.pollMs))
            return WaitResult::Interrupted;
        waited += hooks.pollMs;
    }
}

long long WaitLimitMs(const dxOptions& options)
{
    return static_cast<long long>(options.waitSeconds * 1000.0);
}

}  // namespace dxHeadless
