#include "Object/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// ASCII takes a short way past the toolkit's converters; both ways must give what the
// converters give, on either side of that boundary.
TEST(Utf8, ConvertsAsTheToolkitDoes)
{
    const struct
    {
        std::string bytes;
        wxString text;
    } cases[] = {
        {"", wxString()},
        {"10.0.0.1", wxString(L"10.0.0.1")},
        {"B\xc3\xbchne", wxString(L"B\u00fchne")},              // one character past ASCII
        {"Truss \xe2\x82\xac 3", wxString(L"Truss \u20ac 3")},  // three bytes in UTF-8
        {"\x7f~", wxString(L"\x7f~")},                          // the last ASCII codes
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(dxFromUtf8(c.bytes), c.text) << c.bytes;
        EXPECT_EQ(dxToUtf8(c.text), c.bytes) << c.bytes;
        EXPECT_EQ(dxToUtf8(dxFromUtf8(c.bytes)), c.bytes) << c.bytes;
    }
}

TEST(Utf8, InvalidBytesGiveAnEmptyText)
{
    for (const std::string bytes : {"\xff", "ab\xc3", "name \x80 x"})
        EXPECT_TRUE(dxFromUtf8(bytes).empty()) << bytes;
}

TEST(Utf8, StopsAtANul)
{
    EXPECT_EQ(dxFromUtf8(std::string("ab\0cd", 5)), wxString(L"ab"));
    EXPECT_EQ(dxFromUtf8(std::string("\xc3\xbc\0cd", 5)), wxString(L"\u00fc"));
    EXPECT_EQ(dxToUtf8(wxString(L"ab\0cd", 5)), "ab");
    EXPECT_EQ(dxToUtf8(wxString(L"\u00fc\0cd", 4)), "\xc3\xbc");
}

}  // namespace
