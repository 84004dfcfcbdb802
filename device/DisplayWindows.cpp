#include "device/Display.h"

bool dxDisplayAvailable()
{
    return true;  // the desktop is always there
}
