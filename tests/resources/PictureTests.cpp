#include "resources/EmbeddedFiles.h"
#include "resources/Pictures.h"
#include "tests/support/GuiTest.h"

#include <gtest/gtest.h>

#include <wx/image.h>
#if wxUSE_LIBPNG
#include <wx/imagpng.h>
#endif
#include <wx/mstream.h>

#include <cstdlib>
#include <cstring>

namespace {

// Pixel for pixel the bitmap that the toolkit's own reader makes of the same data.
void ExpectSameAsToolkit(const char* const* xpm, const char* name)
{
    const wxImage expected = wxBitmap(xpm).ConvertToImage();
    ASSERT_TRUE(expected.IsOk()) << name;
    const wxBitmap bitmap = dxBitmapFromXpm(xpm);
    ASSERT_TRUE(bitmap.IsOk()) << name;
    const wxImage actual = bitmap.ConvertToImage();
    ASSERT_EQ(actual.GetSize(), expected.GetSize()) << name;
    EXPECT_EQ(dxXpmSize(xpm), expected.GetSize()) << name << ": the size read without decoding";
    EXPECT_EQ(actual.HasMask(), expected.HasMask()) << name;
    const size_t bytes = static_cast<size_t>(expected.GetWidth()) * static_cast<size_t>(expected.GetHeight()) * 3;
    EXPECT_EQ(std::memcmp(actual.GetData(), expected.GetData(), bytes), 0) << name;
}

// A transparent colour and a named colour are not the plain form: the toolkit reads them.
const char* const kTransparent[] = {"2 2 2 1", ". c None", "# c red", ".#", "#."};
// A row shorter than the header says: whatever the toolkit makes of it.
const char* const kShortRow[] = {"2 2 1 1", "# c #102030", "##", "#"};
// An unusual but valid header with a hotspot.
const char* const kHotspot[] = {"2 1 2 2 0 0", "aa c #010203", "bb c #A0B0C0", "aabb"};

}  // namespace

TEST(Pictures, CompiledInPicturesDecodeAsTheToolkitDoes)
{
    const struct
    {
        const char* const* xpm;
        const char* name;
    } pictures[] = {
        {dxIconXpm(), "icon"},
        {dxDetectPictureXpm(), "detect"},
        {dxSavePictureXpm(), "save"},
        {dxLoadPictureXpm(), "load"},
        {dxPort1PictureXpm(), "port 1"},
        {dxPort2PictureXpm(), "port 2"},
        {dxRemotePictureXpm(), "remote"},
    };
    for (const auto& p : pictures)
        ExpectSameAsToolkit(p.xpm, p.name);
}

TEST(Pictures, OtherFormsAreLeftToTheToolkit)
{
    ExpectSameAsToolkit(kTransparent, "transparent");
    ExpectSameAsToolkit(kHotspot, "hotspot");
    dxExpectAsserts asserts;  // the toolkit may complain about the broken picture
    EXPECT_EQ(dxBitmapFromXpm(kShortRow).IsOk(), wxBitmap(kShortRow).IsOk());
}

TEST(Pictures, SizeOfDataWithoutAUsableHeaderIsTheDefault)
{
    const char* const noHeight[] = {"2", "#"};
    const char* const zeroWidth[] = {"0 2 1 1", "# c #102030"};
    const char* const words[] = {"wide high", "#"};
    for (const char* const* xpm : {noHeight, zeroWidth, words})
        EXPECT_EQ(dxXpmSize(xpm), wxDefaultSize) << xpm[0];
    EXPECT_EQ(dxXpmSize(nullptr), wxDefaultSize);
}

// Every page picture at 100 %, 150 % and 200 %: the drawing of that size, not a
// stretched one, and the larger drawings read exactly as the toolkit's PNG reader
// reads them (the program reads them without it: the Windows toolkit has none).
TEST(Pictures, BundlesGiveEachDrawnSizeAsTheToolkitReadsIt)
{
#if !wxUSE_LIBPNG
    // A toolkit built without its PNG reader (the static Windows build) has nothing to
    // compare with; the program reads its drawings itself there.
    GTEST_SKIP() << "the toolkit has no PNG reader";
#else
    struct Case
    {
        dxPicture picture;
        const char* name;
        wxSize size;
    };
    const Case cases[] = {
        {dxPicture::Detect, "detect", {200, 193}}, {dxPicture::Save, "save", {200, 193}},
        {dxPicture::Load, "load", {200, 193}},     {dxPicture::Port1, "port1", {200, 160}},
        {dxPicture::Port2, "port2", {200, 160}},   {dxPicture::Remote, "remote", {200, 274}},
    };
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        wxBitmapBundle bundle = dxPictureBundle(c.picture);
        EXPECT_EQ(bundle.GetDefaultSize(), c.size);
        for (double scale : {1.5, 2.0})
        {
            const dxEmbeddedFile* file = dxFindEmbeddedFile(wxString::Format("%s@%gx", c.name, scale).utf8_str());
            ASSERT_NE(file, nullptr) << scale;
            wxMemoryInputStream stream(file->data, file->size);
            const wxImage expected(stream, wxBITMAP_TYPE_PNG);
            ASSERT_TRUE(expected.IsOk()) << scale;
            // What a window at that scale asks for (rounded, where the drawing may be a
            // pixel smaller) gives the drawing itself.
            const wxSize asked = bundle.GetPreferredBitmapSizeAtScale(scale);
            EXPECT_LE(std::abs(asked.x - expected.GetWidth()) + std::abs(asked.y - expected.GetHeight()), 1) << scale;
            const wxImage actual = bundle.GetBitmap(asked).ConvertToImage();
            ASSERT_EQ(actual.GetSize(), expected.GetSize()) << scale;
            const size_t pixels = size_t(expected.GetWidth()) * size_t(expected.GetHeight());
            EXPECT_EQ(std::memcmp(actual.GetData(), expected.GetData(), pixels * 3), 0) << scale;
        }
        // Other sizes are scaled from a drawing.
        EXPECT_EQ(bundle.GetBitmap(c.size * 3).GetSize(), c.size * 3);
    }
#endif
}

// The window icon at the usual sizes, with a transparent background.
TEST(Pictures, WindowIconsHaveATransparentBackground)
{
    const wxIconBundle icons = dxWindowIcons();
    ASSERT_EQ(icons.GetIconCount(), 5u);
    for (int size : {16, 24, 32, 48, 64})
    {
        const wxIcon icon = icons.GetIcon(wxSize(size, size), wxIconBundle::FALLBACK_NONE);
        ASSERT_TRUE(icon.IsOk()) << size;
        wxBitmap bitmap;
        bitmap.CopyFromIcon(icon);
        const wxImage image = bitmap.ConvertToImage();
        EXPECT_TRUE(image.HasAlpha() || image.HasMask()) << size;
        EXPECT_TRUE(image.IsTransparent(0, 0)) << size << ": a corner";
    }
}
