// Pieces of the Windows binding that the Windows probe (tests/hid/windows) checks
// directly. Declared on Windows only.
#pragma once

#ifdef _WIN32

#include "device/HidPlatform.h"

// The reason for a CreateFile failure with this GetLastError() code, with the
// system's text (FormatMessage, UTF-8).
dxHidOpenError dxHidErrorFromWindowsCode(unsigned long code);

#endif  // _WIN32
