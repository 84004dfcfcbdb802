#include "device/Display.h"

#include <dlfcn.h>

#include <cstdlib>

namespace {
// The display libraries are loaded with the toolkit; their headers are not part of
// the build. A connection is opened before GTK starts, so GTK's own state is not
// touched, and it is kept open: an X server resets when its last client goes, and a
// connection made during the reset (GTK's, a moment later) is refused.
template <typename F> F Call(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

bool Named(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value;
}

// -1 when the library is not there to ask, else whether the connection was made.
int Connects(const char* open)
{
    using Open = void* (*)(const char*);
    const auto openCall = Call<Open>(open);
    if (!openCall)
        return -1;
    return openCall(nullptr) ? 1 : 0;
}
}  // namespace

bool dxDisplayAvailable()
{
    const bool wayland = Named("WAYLAND_DISPLAY");
    const bool x11 = Named("DISPLAY");
    if (!wayland && !x11)
        return false;
    const struct
    {
        bool named;
        const char* open;
    } displays[] = {{wayland, "wl_display_connect"}, {x11, "XOpenDisplay"}};
    int unknown = 0;
    for (const auto& display : displays)
    {
        if (!display.named)
            continue;
        const int result = Connects(display.open);
        if (result == 1)
            return true;
        unknown += result < 0;
    }
    return unknown != 0;  // a display named that could not be asked: let GTK try
}
