// The node's USB identifiers, set at build time (CMake cache variables
// KOBLI_USB_VID and KOBLI_USB_PID).
#pragma once

#include "device/DeviceIdsConfig.h"

constexpr int dxKOBLI_VENDOR_ID = dxKOBLI_CONFIGURED_VENDOR_ID;
constexpr int dxKOBLI_PRODUCT_ID = dxKOBLI_CONFIGURED_PRODUCT_ID;

static_assert(dxKOBLI_VENDOR_ID >= 0 && dxKOBLI_VENDOR_ID <= 0xFFFF, "KOBLI_USB_VID must be a 16-bit value");
static_assert(dxKOBLI_PRODUCT_ID >= 0 && dxKOBLI_PRODUCT_ID <= 0xFFFF, "KOBLI_USB_PID must be a 16-bit value");
