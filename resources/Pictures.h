// Compiled-in pictures. Each returns XPM data owned by the program (static storage);
// wrap it in wxBitmap or wxIcon at the point of use.
#pragma once

// 32 x 32 window icon.
const char* const* dxIconXpm();
