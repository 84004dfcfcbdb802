#include "wizard/Display.h"

#ifdef __WXGTK__
#include <dlfcn.h>

#include <cstdlib>

namespace {
// The display libraries are loaded with the toolkit; their headers are not part of
// the build. A connection is opened and closed at once, before GTK starts, so GTK's
// own state is not touched.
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
int Connects(const char* open, const char* close)
{
    using Open = void* (*)(const char*);
    using Close = void (*)(void*);
    const auto openCall = Call<Open>(open);
    const auto closeCall = Call<Close>(close);
    if (!openCall || !closeCall)
        return -1;
    void* connection = openCall(nullptr);
    if (!connection)
        return 0;
    closeCall(connection);
    return 1;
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
        const char* close;
    } displays[] = {{wayland, "wl_display_connect", "wl_display_disconnect"}, {x11, "XOpenDisplay", "XCloseDisplay"}};
    int unknown = 0;
    for (const auto& display : displays)
    {
        if (!display.named)
            continue;
        const int result = Connects(display.open, display.close);
        if (result == 1)
            return true;
        unknown += result < 0;
    }
    return unknown != 0;  // a display named that could not be asked: let GTK try
}
#else
bool dxDisplayAvailable()
{
    return true;
}
#endif
