#include "resources/Pictures.h"

// The XPM files declare non-const arrays of string literals; keep them local.
#include "resources/icon.xpm"

const char* const* dxIconXpm() { return kobli_icon_xpm; }
