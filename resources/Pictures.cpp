#include "resources/Pictures.h"

// The XPM files declare non-const arrays of string literals; keep them local.
#include "resources/detect.xpm"
#include "resources/icon.xpm"
#include "resources/load.xpm"
#include "resources/port1.xpm"
#include "resources/port2.xpm"
#include "resources/remote.xpm"
#include "resources/save.xpm"

const char* const* dxIconXpm() { return kobli_icon_xpm; }
const char* const* dxDetectPictureXpm() { return kobli_detect_xpm; }
const char* const* dxSavePictureXpm() { return kobli_save_xpm; }
const char* const* dxLoadPictureXpm() { return kobli_load_xpm; }
const char* const* dxPort1PictureXpm() { return kobli_port1_xpm; }
const char* const* dxPort2PictureXpm() { return kobli_port2_xpm; }
const char* const* dxRemotePictureXpm() { return kobli_remote_xpm; }
