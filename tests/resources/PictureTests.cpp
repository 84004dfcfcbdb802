#include "resources/Pictures.h"
#include "tests/support/GuiTest.h"

#include <gtest/gtest.h>

#include <wx/image.h>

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
