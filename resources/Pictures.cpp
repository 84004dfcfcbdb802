/*
 * Supplies the program's pictures and window icons from two embedded sources. XPM arrays give each
 * picture at 100 %; they are decoded by a fast path for plain "#RRGGBB" colour tables, and any
 * other form falls back to the toolkit. Embedded PNG files give the larger scales and the icons; a
 * small zlib-based reader handles the one PNG layout written by the build, with the toolkit's PNG
 * reader as fallback. PictureBundle combines the two, serving each requested size from a matching
 * drawing or by scaling one, and caching every result.
 */
#include "resources/Pictures.h"

#include "resources/EmbeddedFiles.h"

#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/math.h>
#include <wx/mstream.h>
#include <wx/zstream.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>
#include <unordered_map>

// The XPM files declare non-const arrays of string literals; keep them local.
#include "resources/detect.xpm"
#include "resources/icon.xpm"
#include "resources/load.xpm"
#include "resources/port1.xpm"
#include "resources/port2.xpm"
#include "resources/remote.xpm"
#include "resources/save.xpm"

// These accessors are how other code reaches the XPM arrays, and they return them as const.
const char* const* dxIconXpm()
{
    return kobli_icon_xpm;
}
const char* const* dxDetectPictureXpm()
{
    return kobli_detect_xpm;
}
const char* const* dxSavePictureXpm()
{
    return kobli_save_xpm;
}
const char* const* dxLoadPictureXpm()
{
    return kobli_load_xpm;
}
const char* const* dxPort1PictureXpm()
{
    return kobli_port1_xpm;
}
const char* const* dxPort2PictureXpm()
{
    return kobli_port2_xpm;
}
const char* const* dxRemotePictureXpm()
{
    return kobli_remote_xpm;
}

namespace {

// Packs the cpp characters of one pixel code into a key.
inline uint32_t CodeKey(const char* code, int cpp)
{
    // cpp is at most 4 (checked in DecodePlainXpm), so every code fits in 32 bits; earlier
    // characters land in higher bytes.
    uint32_t key = 0;
    for (int i = 0; i < cpp; ++i)
        key = (key << 8) | static_cast<unsigned char>(code[i]);
    return key;
}

int HexDigit(char c)
{
    // -1 marks a character that is not hexadecimal, and the caller rejects the line.
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads "<code> c #RRGGBB" into key and rgb; false for any other colour line.
bool ReadColourLine(const char* line, int cpp, uint32_t& key, unsigned char rgb[3])
{
    // A line must be the code followed by exactly " c #" and six hex digits, so its length is cpp
    // + 10, e.g. 11 for cpp 1. Colour names, "None" or extra keys fail here and send the whole
    // picture to the toolkit's decoder.
    if (std::strlen(line) != static_cast<size_t>(cpp) + 10 || std::strncmp(line + cpp, " c #", 4) != 0)
        return false;
    key = CodeKey(line, cpp);
    for (int i = 0; i < 3; ++i)
    {
        // Hex pair i starts at cpp + 4 + 2*i, just after "#".
        const int high = HexDigit(line[cpp + 4 + 2 * i]);
        const int low = HexDigit(line[cpp + 5 + 2 * i]);
        if (high < 0 || low < 0)
            return false;
        rgb[i] = static_cast<unsigned char>(high * 16 + low);
    }
    return true;
}

bool DecodePlainXpm(const char* const* xpm, wxImage& image)
{
    int width = 0, height = 0, colours = 0, cpp = 0;
    char rest = 0;
    // The header must hold exactly four numbers; any further field is caught by %c, makes sscanf
    // return 5, and rejects the header.
    if (std::sscanf(xpm[0], "%d %d %d %d %c", &width, &height, &colours, &cpp, &rest) != 4 || width <= 0 ||
        height <= 0 || colours <= 0 || cpp < 1 || cpp > 4)
        return false;
    std::unordered_map<uint32_t, uint32_t> table;
    table.reserve(static_cast<size_t>(colours));
    for (int i = 0; i < colours; ++i)
    {
        uint32_t key = 0;
        unsigned char rgb[3];
        if (!ReadColourLine(xpm[1 + i], cpp, key, rgb))
            return false;
        // Colours are packed as 0xRRGGBB; if a code appears twice, the later line wins.
        table[key] = (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2];
    }
    // The image is not cleared, since every pixel is written below. On a later failure the partly
    // filled image is discarded by the caller.
    image.Create(width, height, false);
    unsigned char* out = image.GetData();
    const size_t rowLength = static_cast<size_t>(width) * static_cast<size_t>(cpp);
    uint32_t lastKey = 0, lastColour = 0;
    bool haveLast = false;
    for (int y = 0; y < height; ++y)
    {
        const char* row = xpm[1 + colours + y];
        // Every row must be exactly width * cpp characters long.
        if (std::strlen(row) != rowLength)
            return false;
        for (int x = 0; x < width; ++x, out += 3)
        {
            const uint32_t key = CodeKey(row + static_cast<size_t>(x) * static_cast<size_t>(cpp), cpp);
            // A run of pixels with the same code reuses the last colour and skips the hash lookup.
            if (!haveLast || key != lastKey)
            {
                const auto found = table.find(key);
                if (found == table.end())
                    return false;
                lastKey = key;
                lastColour = found->second;
                haveLast = true;
            }
            out[0] = static_cast<unsigned char>(lastColour >> 16);
            out[1] = static_cast<unsigned char>(lastColour >> 8);
            out[2] = static_cast<unsigned char>(lastColour);
        }
    }
    return true;
}

}  // namespace

wxBitmap dxBitmapFromXpm(const char* const* xpm)
{
    wxImage image;
    // A null array or any form the fast path rejects goes to the toolkit's own XPM constructor.
    if (xpm && DecodePlainXpm(xpm, image))
        return wxBitmap(image);
    return wxBitmap(xpm);
}

wxSize dxXpmSize(const char* const* xpm)
{
    // Only the first two numbers of the header are read; an unreadable header gives wxDefaultSize.
    int width = 0, height = 0;
    if (!xpm || !xpm[0] || std::sscanf(xpm[0], "%d %d", &width, &height) != 2 || width <= 0 || height <= 0)
        return wxDefaultSize;
    return wxSize(width, height);
}

const dxEmbeddedFile* dxFindEmbeddedFile(const char* name)
{
    // A linear scan up to the entry with a null name; names are compared exactly, so "detect" and
    // "detect@2x" are distinct. name itself must not be null.
    for (const dxEmbeddedFile* file = dxEMBEDDED_FILES; file->name; ++file)
        if (std::strcmp(file->name, name) == 0)
            return file;
    return nullptr;
}

namespace {

uint32_t BigEndian32(const unsigned char* p)
{
    // PNG stores its integers big-endian.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// Reads the one PNG form make_pictures.py writes (8-bit RGBA, not interlaced, every
// row unfiltered) with zlib alone: the Windows build of the toolkit has no PNG
// reader. Other PNG data goes to the toolkit's reader where there is one; data that
// is neither gives an invalid image.
wxImage ReadPng(const unsigned char* data, std::size_t size)
{
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Data without the PNG signature gives an invalid image, with no toolkit fallback.
    if (size < 8 || std::memcmp(data, signature, 8) != 0)
        return wxImage();
    uint32_t width = 0;
    uint32_t height = 0;
    bool plain = false;
    std::string packed;
    // Each chunk takes 12 bytes beyond its body: a 4-byte length, a 4-byte type and a 4-byte CRC
    // after the body. The CRC is not checked, and the loop stops when fewer than 12 bytes remain.
    for (std::size_t at = 8; at + 12 <= size;)
    {
        const uint32_t length = BigEndian32(data + at);
        // The length is checked as size - at - 12 so that adding it cannot overflow; the loop
        // condition keeps that subtraction from going negative.
        if (length > size - at - 12)
            return wxImage();
        const char* type = reinterpret_cast<const char*>(data + at + 4);
        const unsigned char* body = data + at + 8;
        if (std::memcmp(type, "IHDR", 4) == 0 && length == 13)
        {
            width = BigEndian32(body);
            height = BigEndian32(body + 4);
            // IHDR bytes 8 to 12 must be bit depth 8, colour type 6 (RGBA), and compression,
            // filter and interlace method all 0.
            plain = body[8] == 8 && body[9] == 6 && body[10] == 0 && body[11] == 0 && body[12] == 0;
        }
        else if (std::memcmp(type, "IDAT", 4) == 0)
            packed.append(reinterpret_cast<const char*>(body), length);
        else if (std::memcmp(type, "IEND", 4) == 0)
            break;
        at += 12 + std::size_t(length);
    }
    // The 4096 limit keeps a corrupt header from causing a huge allocation.
    if (plain && width > 0 && height > 0 && width <= 4096 && height <= 4096)
    {
        wxMemoryInputStream compressed(packed.data(), packed.size());
        wxZlibInputStream rows(compressed, wxZLIB_ZLIB);
        wxImage image(int(width), int(height), false);
        image.InitAlpha();
        unsigned char* rgb = image.GetData();
        unsigned char* alpha = image.GetAlpha();
        // Each row is one filter-type byte followed by width RGBA quadruples, e.g. 193 bytes for
        // width 48.
        std::vector<unsigned char> row(1 + 4 * std::size_t(width));
        for (uint32_t y = 0; y < height && plain; ++y)
        {
            rows.Read(row.data(), row.size());
            // A short read or a filter byte other than 0 ends the fast path; the image is then
            // dropped and the toolkit's reader is tried.
            plain = rows.LastRead() == row.size() && row[0] == 0;
            for (uint32_t x = 0; x < width && plain; ++x, rgb += 3, ++alpha)
            {
                std::memcpy(rgb, &row[1 + 4 * x], 3);
                *alpha = row[1 + 4 * x + 3];
            }
        }
        if (plain)
            return image;
    }
#if wxUSE_LIBPNG
    // The PNG handler is registered on first use, and only if it is absent.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxMemoryInputStream stream(data, size);
    return wxImage(stream, wxBITMAP_TYPE_PNG);
#else
    return wxImage();
#endif
}

wxImage PngImage(const char* name)
{
    const dxEmbeddedFile* file = dxFindEmbeddedFile(name);
    // An unknown name gives an invalid image.
    return file ? ReadPng(file->data, file->size) : wxImage();
}

// The scales drawn: 100 % as XPM, the others as PNG named "NAME@<scale>x".
constexpr double DRAWN_SCALES[] = {1.0, 1.5, 2.0};

class PictureBundle : public wxBitmapBundleImpl
{
public:
    // m_Size comes from the XPM header and is wxDefaultSize if that header is unreadable.
    PictureBundle(const char* const* xpm, const char* name) : m_Xpm(xpm), m_Name(name), m_Size(dxXpmSize(xpm)) {}

    wxSize GetDefaultSize() const override { return m_Size; }
    wxSize GetPreferredBitmapSizeAtScale(double scale) const override { return DoGetPreferredSize(scale); }

    wxBitmap GetBitmap(const wxSize& size) override
    {
        // The cache is keyed by exact pixel size; a failed, invalid bitmap is cached too.
        const auto key = std::make_pair(size.x, size.y);
        const auto found = m_Cache.find(key);
        if (found != m_Cache.end())
            return found->second;
        wxBitmap bitmap;
        for (double scale : DRAWN_SCALES)
        {
            // The drawing's size, rounded either way (make_pictures.py rounds down).
            const wxSize drawn(int(m_Size.x * scale), int(m_Size.y * scale));
            // Both roundings are accepted, e.g. a 21-pixel picture at 1.5 matches 32 (wxRound of
            // 31.5) or 31 (truncated). A drawing whose PNG is missing yields an invalid bitmap,
            // which leads to the scaling path.
            if (size == Scaled(scale) || size == drawn)
                bitmap = Drawn(scale);
        }
        if (!bitmap.IsOk())
        {
            // Another size: from the smallest drawing at least as large, or the largest.
            double from = DRAWN_SCALES[WXSIZEOF(DRAWN_SCALES) - 1];
            // For example, with a 16-pixel base and a request of 28, the scales give 16 and 24,
            // both too small, so 2.0 (32) is used. A request of 40 also stays at 2.0, the largest.
            for (double scale : DRAWN_SCALES)
                if (Scaled(scale).x >= size.x && scale < from)
                    from = scale;
            wxBitmap drawn = Drawn(from);
            if (!drawn.IsOk())
                drawn = Drawn(1.0);
            if (drawn.IsOk())
                bitmap = wxBitmap(drawn.ConvertToImage().Scale(size.x, size.y, wxIMAGE_QUALITY_HIGH));
        }
        m_Cache[key] = bitmap;
        return bitmap;
    }

protected:
    double GetNextAvailableScale(size_t& i) const override
    {
        // Walks DRAWN_SCALES with the caller's index; 0 ends the sequence.
        return i < WXSIZEOF(DRAWN_SCALES) ? DRAWN_SCALES[i++] : 0.0;
    }

private:
    wxSize Scaled(double scale) const { return wxSize(wxRound(m_Size.x * scale), wxRound(m_Size.y * scale)); }

    wxBitmap Drawn(double scale) const
    {
        if (scale == 1.0)
            return dxBitmapFromXpm(m_Xpm);
        const wxImage image = PngImage(wxString::Format("%s@%gx", m_Name, scale).utf8_str());
        return image.IsOk() ? wxBitmap(image) : wxBitmap();
    }

    const char* const* m_Xpm;
    std::string m_Name;
    wxSize m_Size;
    std::map<std::pair<int, int>, wxBitmap> m_Cache;
};

}  // namespace

// Each call creates a new impl, which the bundle takes over; a value outside the switch gives an
// empty bundle.
wxBitmapBundle dxPictureBundle(dxPicture picture)
{
    switch (picture)
    {
    case dxPicture::Detect:
        return wxBitmapBundle::FromImpl(new PictureBundle(dxDetectPictureXpm(), "detect"));
    case dxPicture::Save:
        return wxBitmapBundle::FromImpl(new PictureBundle(dxSavePictureXpm(), "save"));
    case dxPicture::Load:
        return wxBitmapBundle::FromImpl(new PictureBundle(dxLoadPictureXpm(), "load"));
    case dxPicture::Port1:
        return wxBitmapBundle::FromImpl(new PictureBundle(dxPort1PictureXpm(), "port1"));
    case dxPicture::Port2:
        return wxBitmapBundle::FromImpl(new PictureBundle(dxPort2PictureXpm(), "port2"));
    case dxPicture::Remote:
        return wxBitmapBundle::FromImpl(new PictureBundle(dxRemotePictureXpm(), "remote"));
    }
    return wxBitmapBundle();
}

wxIconBundle dxWindowIcons()
{
    wxIconBundle icons;
    // A missing or unreadable size is skipped, so the bundle can end up with fewer icons, or none.
    for (int size : {16, 24, 32, 48, 64})
    {
        const wxImage image = PngImage(wxString::Format("kobli-setup-%d", size).utf8_str());
        if (!image.IsOk())
            continue;
        wxIcon icon;
        icon.CopyFromBitmap(wxBitmap(image));
        icons.AddIcon(icon);
    }
    return icons;
}
