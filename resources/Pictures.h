// Compiled-in pictures. The XPM getters return data owned by the program (static
// storage); wrap it in wxBitmap at the point of use. The drawings are made by
// resources/make_pictures.py, which writes the .xpm files and the larger PNG drawings
// compiled in here.
#pragma once

#include <wx/bitmap.h>
#include <wx/bmpbndl.h>
#include <wx/iconbndl.h>

// The bitmap of compiled-in XPM data. The toolkit's own XPM reader spends most of the
// program's start-up on the page pictures; this reads the plain form that
// make_pictures.py writes ("#RRGGBB" colours, 1 to 4 characters per pixel) directly
// and hands anything else to the toolkit. The result is the same picture either way;
// malformed data gives what the toolkit gives (an invalid bitmap).
wxBitmap dxBitmapFromXpm(const char* const* xpm);

// The width and height that XPM data declares, read from its first line without
// decoding it (to keep a picture's room before it is decoded); wxDefaultSize when
// that line is missing or malformed.
wxSize dxXpmSize(const char* const* xpm);

// 32 x 32 window icon.
const char* const* dxIconXpm();

// 200 x 193: the node (Detect page).
const char* const* dxDetectPictureXpm();
// 200 x 193: the node with a blue arrow pointing up, out of it (Save page).
const char* const* dxSavePictureXpm();
// 200 x 193: the node with a blue arrow pointing down, into it (Load page).
const char* const* dxLoadPictureXpm();
// 200 x 160: the node's two DMX sockets, the first outlined (Port 1 page).
const char* const* dxPort1PictureXpm();
// 200 x 160: the node's two DMX sockets, the second outlined (Port 2 page).
const char* const* dxPort2PictureXpm();
// 200 x 274: the browser remote, a keypad of console keys (Remote control page).
const char* const* dxRemotePictureXpm();

enum class dxPicture
{
    Detect,
    Save,
    Load,
    Port1,
    Port2,
    Remote,
};

// The page picture for every content scale: its XPM drawing at 100 %, the drawings at
// 150 % and 200 % from PNG data, and anything else scaled from the nearest larger one
// (from the 100 % drawing when the PNG data cannot be read).
// Each size is decoded when first asked for and then kept; nothing is decoded here.
wxBitmapBundle dxPictureBundle(dxPicture picture);

// The window's icon at 16, 24, 32, 48 and 64 pixels, with a transparent background.
wxIconBundle dxWindowIcons();
