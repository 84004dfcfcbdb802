/*
 * Tests the colour and file property kinds by building fresh properties per case and checking what
 * comes out. A colour property reads a value text or a number, writes its own value text and
 * packed number, goes through the tag stream without alpha and through XML with it, blanks a
 * merged grid row on any difference, and restores undo copies. A file property writes paths
 * relative to a base file's folder in XML, resolves them again on load, and resolves relative text
 * when set. In both kinds a value taken from a grid row is stored without a changed mark, and
 * SetValueFromGrid returns false.
 */
#include "tests/kinds/KindsTestSupport.h"

#include "PropertyGridBaseClasses/Tlv.h"

#include <gtest/gtest.h>

#include <wx/propgrid/advprops.h>
#include <wx/propgrid/props.h>

namespace {

// Compares all four channels, so a case fails on a wrong alpha alone; the operator<< below lets
// gtest print both sides of a failed comparison.
struct Rgba
{
    int r, g, b, a;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

std::ostream& operator<<(std::ostream& out, const Rgba& c)
{
    return out << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

// Copies the channels in red, green, blue, alpha order, the order in which every expected Rgba
// below is written.
Rgba Of(const wxColour& c)
{
    return {c.Red(), c.Green(), c.Blue(), c.Alpha()};
}

// ---------------------------------------------------------------------------------
// Colour

TEST(ColorProperty, ReadsTexts)
{
    struct Case
    {
        const char* text;
        Rgba expected;  // the colour starts as (1,2,3) with alpha 200
    };
    // Each part is read on its own: red 300 and -5 both give 0, green -1 gives 255, blue -300
    // gives 212 (-300 + 512), alpha 400 gives 144 (400 - 256). A text without three parts in
    // brackets leaves the colour as it was, alpha 200 included, while any accepted three-part text
    // without an alpha makes it opaque.
    const Case cases[] = {
        {"(10,20,30)", {10, 20, 30, 255}},
        {"(10, 20, 30)", {10, 20, 30, 255}},
        {"(300,20,30)", {0, 20, 30, 255}},
        {"(-5,20,30)", {0, 20, 30, 255}},
        {"(10,300,30)", {10, 0, 30, 255}},
        {"(10,-1,30)", {10, 255, 30, 255}},
        {"(10,20,-300)", {10, 20, 212, 255}},  // a negative blue keeps its low byte
        {"(10,20,30,128)", {10, 20, 30, 128}},
        {"(10,20,30)Alpha: 128", {10, 20, 30, 128}},
        {"(10,20,30,400)", {10, 20, 30, 144}},
        {"(12abc,7 ,x)", {12, 7, 0, 255}},  // leading-integer rule per part
        {"(99999999999999999999999,2,3)", {0, 2, 3, 255}},
        {"(1,2)", {1, 2, 3, 200}},  // fewer than three parts: unchanged
        {"10,20,30", {1, 2, 3, 200}},
        {")10,20,30(", {1, 2, 3, 200}},
        {"", {1, 2, 3, 200}},
        {"(1,2,3)", {1, 2, 3, 255}},  // opaque again
    };
    for (const Case& c : cases)
    {
        // Starting at alpha 200 rather than 255 is what tells an unchanged colour apart from a
        // parsed opaque one.
        bxColorProperty p(nullptr, "Colour", wxPG_LABEL, 0, wxColour(1, 2, 3, 200));
        p.SetChanged(false);
        p.SetValue(wxVariant(wxString(c.text)), 0);
        EXPECT_EQ(Of(p.GetColour()), c.expected) << c.text;
        // Reading a text never marks the property changed, even when the colour it reads differs
        // from the one held.
        EXPECT_FALSE(p.IsChanged());
    }
}

TEST(ColorProperty, ValueTextAndNumber)
{
    struct Case
    {
        wxColour colour;
        const char* text;
        int number;
    };
    // The number packs only red, green and blue as 0xRRGGBB, so (1,2,3) with alpha 0 gives
    // 0x010203; the text adds "Alpha: n" only when alpha is not 255.
    const Case cases[] = {
        {wxColour(255, 0, 0), "(255,0,0)", 0xFF0000},
        {wxColour(255, 0, 0, 128), "(255,0,0)Alpha: 128", 0xFF0000},
        {wxColour(1, 2, 3, 0), "(1,2,3)Alpha: 0", 0x010203},
        {wxColour(255, 255, 255), "(255,255,255)", 0xFFFFFF},
    };
    for (const Case& c : cases)
    {
        bxColorProperty p(nullptr, "Colour", wxPG_LABEL, 0, c.colour);
        EXPECT_EQ(S(p.GetValueAsString(0)), c.text);
        EXPECT_EQ(p.GetValueAsInt(), c.number) << c.text;
        // The value text reads back to the same colour.
        bxColorProperty back;
        // A default property reads the other's text, so each text must parse back to the colour
        // that wrote it, alpha included.
        back.SetValue(wxVariant(p.GetValueAsString(0)), 0);
        EXPECT_EQ(Of(back.GetColour()), Of(c.colour)) << c.text;
    }
    // A default property holds no variant, yet its colour reads as opaque white.
    EXPECT_TRUE(bxColorProperty().GetVariant().IsNull());
    EXPECT_EQ(Of(bxColorProperty().GetColour()), (Rgba{255, 255, 255, 255}));
}

TEST(ColorProperty, ReadsNumbers)
{
    struct Case
    {
        long number;
        Rgba expected;
    };
    // The top byte of a number is not read as alpha: 0x7F102030 gives alpha 255, and -1 gives
    // opaque white.
    const Case cases[] = {
        {0x102030, {0x10, 0x20, 0x30, 255}},
        {0x7F102030, {0x10, 0x20, 0x30, 255}},
        {-1, {255, 255, 255, 255}},
    };
    for (const Case& c : cases)
    {
        bxColorProperty p(nullptr, "Colour", wxPG_LABEL, 0, wxColour(0, 0, 0, 5));
        p.SetValue(wxVariant(c.number), 0);
        EXPECT_EQ(Of(p.GetColour()), c.expected) << c.number;
    }
}

// Written under position 3, the colour (10,20,30) becomes the number 0x0A141E; alpha 128 is not
// stored, so reading back gives alpha 255 and no changed mark.
TEST(ColorProperty, TagStreamDropsAlpha)
{
    bxColorProperty source(nullptr, "Colour", wxPG_LABEL, 0, wxColour(10, 20, 30, 128));
    source.SetPosition(3);
    unsigned char buffer[32];
    bxTlv writer = bxTlv::Writer(buffer, sizeof buffer);
    source.WriteToTlv(writer);
    const int length = writer.Finish();
    ASSERT_GT(length, 0);

    // The reader covers only the bytes that Finish reported, not the whole buffer.
    bxTlv reader = bxTlv::Reader(buffer, static_cast<size_t>(length));
    ASSERT_TRUE(reader.Next());
    EXPECT_EQ(reader.GetTag(), 3);
    EXPECT_EQ(reader.GetInt(), 0x0A141E);
    EXPECT_TRUE(source.EqualsTlv(reader));  // alpha is not compared

    bxColorProperty target;
    target.SetChanged(false);
    target.ReadFromTlv(reader);
    EXPECT_EQ(Of(target.GetColour()), (Rgba{10, 20, 30, 255}));
    EXPECT_FALSE(target.IsChanged());

    // Blue 31 against the stream's 30 is enough to make the comparison fail.
    bxColorProperty other(nullptr, "Colour", wxPG_LABEL, 0, wxColour(10, 20, 31));
    EXPECT_FALSE(other.EqualsTlv(reader));
}

// Unlike the tag stream, the XML attribute holds the full value text, so alpha 128 survives the
// round trip.
TEST(ColorProperty, XmlRoundTripKeepsAlpha)
{
    dxShapeObject shape;
    shape.m_Colour.SetColour(wxColour(10, 20, 30, 128));
    wxXmlDocument document;
    wxXmlNode* object = XmlRoundTrip(shape, document);
    ASSERT_NE(object, nullptr);
    // The attributes are read from the object node's second child, where XmlRoundTrip leaves the
    // saved values.
    wxXmlNode* look = object->GetChildren()->GetNext();
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(S(look->GetAttribute("Colour")), "(10,20,30)Alpha: 128");

    dxShapeObject loaded;
    loaded.LoadFromXml(object);
    EXPECT_EQ(Of(loaded.m_Colour.GetColour()), (Rgba{10, 20, 30, 128}));
}

TEST(ColorProperty, GridRowAndMerge)
{
    dxGridFrame frame;
    bxColorProperty first(nullptr, "Colour", wxPG_LABEL, 0, wxColour(255, 0, 0));
    wxPGProperty* row = first.AddPropertyToPropertyGrid(frame.Grid());
    ASSERT_NE(row, nullptr);
    // A colour row is created with its HasAlpha attribute on, so the grid edits alpha as well.
    EXPECT_TRUE(row->GetAttribute("HasAlpha").GetBool());

    struct Case
    {
        wxColour shown;
        wxColour other;
        bool blanked;
    };
    // Equal colours stay shown even where the row's own text is a colour name or
    // writes alpha differently from the property.
    const Case cases[] = {
        {wxColour(255, 0, 0), wxColour(255, 0, 0), false},
        {wxColour(10, 20, 30, 128), wxColour(10, 20, 30, 128), false},
        {wxColour(10, 20, 30, 128), wxColour(10, 20, 30), true},
        {wxColour(10, 20, 30), wxColour(10, 21, 30), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(S(c.shown.GetAsString(wxC2S_CSS_SYNTAX)));
        bxColorProperty shown(nullptr, "Colour", wxPG_LABEL, 0, c.shown);
        bxColorProperty other(nullptr, "Colour", wxPG_LABEL, 0, c.other);
        // A row made without a grid belongs to no grid, so the test owns and frees it itself.
        std::unique_ptr<wxPGProperty> loose(shown.AddPropertyToPropertyGrid(nullptr));
        shown.MergeIntoGridProperty(loose.get());
        EXPECT_FALSE(loose->IsValueUnspecified());
        // Merging a second property leaves the row specified only when the colours match in every
        // channel; alpha 128 against opaque blanks it.
        other.MergeIntoGridProperty(loose.get());
        EXPECT_EQ(loose->IsValueUnspecified(), c.blanked);
    }

    // The grid's colour is taken without a mark; the row is not refreshed.
    {
        wxVariant colour;
        colour << wxColour(1, 2, 3, 4);
        frame.Grid()->SetPropertyValue(row, colour);
    }
    first.SetChanged(false);
    // The grid's colour, alpha 4 included, is taken as it stands; the false return and the cleared
    // mark both show that nothing further is asked of the caller.
    EXPECT_FALSE(first.SetValueFromGrid(row, nullptr));
    EXPECT_EQ(Of(first.GetColour()), (Rgba{1, 2, 3, 4}));
    EXPECT_FALSE(first.IsChanged());
}

TEST(ColorProperty, UndoCopies)
{
    bxColorProperty p(nullptr, "Colour", wxPG_LABEL, 0, wxColour(1, 2, 3, 4));
    // The copy must be restored before it is deleted; DeleteValue frees what CloneValue handed
    // out.
    void* copy = p.CloneValue();
    p.SetColour(wxColour(9, 9, 9));
    p.RestoreValue(copy);
    p.DeleteValue(copy);
    EXPECT_EQ(Of(p.GetColour()), (Rgba{1, 2, 3, 4}));
    EXPECT_EQ(p.Compare(&p), 0);
}

// ---------------------------------------------------------------------------------
// File

// A path written here in POSIX form, as the platform writes it: on Windows the root
// is drive C: and every separator a backslash.
wxString Native(const char* posix)
{
    wxString path(posix);
#ifdef _WIN32
    // Only an absolute path gains the drive: "/data/a.txt" becomes C:\data\a.txt, while
    // "rel/d.txt" only has its separator turned.
    if (path.StartsWith("/"))
        path = "C:" + path;
    path.Replace("/", "\\");
#endif
    return path;
}

TEST(FileProperty, XmlFormsAndReadingBack)
{
    // The base is the project file itself; relative paths are taken against its folder, so "a.txt"
    // stands for /data/show/a.txt.
    const wxString base = Native("/data/show/project.xml");
    struct Case
    {
        const char* path;
        bool useBase;
        bool nameOnly;
        const char* written;
        const char* loaded;
    };
    // With a base the written text is relative, climbing with ".." when needed. Name only without
    // a base writes and loads just "a.txt", and an empty path stays empty in every form.
    const Case cases[] = {
        {"/data/show/a.txt", true, false, "a.txt", "/data/show/a.txt"},
        {"/data/show/sub/b.png", true, false, "sub/b.png", "/data/show/sub/b.png"},
        {"/data/other/c.txt", true, false, "../other/c.txt", "/data/other/c.txt"},
        {"/data/show/a.txt", true, true, "a.txt", "/data/show/a.txt"},
        {"/data/show/a.txt", false, true, "a.txt", "a.txt"},
        {"/data/show/a.txt", false, false, "/data/show/a.txt", "/data/show/a.txt"},
        {"", true, false, "", ""},
        {"", true, true, "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.path << " base " << c.useBase << " name only " << c.nameOnly);
        dxShapeObject shape;
        shape.m_Texture.SetValue(Native(c.path));
        shape.m_Texture.SetBasePath(c.useBase ? &base : nullptr);
        shape.m_Texture.SetSaveNameOnly(c.nameOnly);
        wxXmlDocument document;
        wxXmlNode* object = XmlRoundTrip(shape, document);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(S(object->GetChildren()->GetNext()->GetAttribute("Texture")), S(Native(c.written)));

        dxShapeObject loaded;
        // The loading property needs the same base before LoadFromXml, or the relative text could
        // not be resolved back.
        loaded.m_Texture.SetBasePath(c.useBase ? &base : nullptr);
        loaded.LoadFromXml(object);
        EXPECT_EQ(S(loaded.m_Texture.GetValue()), S(Native(c.loaded)));
    }
}

TEST(FileProperty, SettingPaths)
{
    const wxString base = Native("/data/show/project.xml");
    struct Case
    {
        const char* text;
        bool useBase;
        const char* stored;
        bool changed;
    };
    // Relative text is resolved against the base folder ("../x/b.txt" gives /data/x/b.txt). Text
    // equal to the stored path, or empty text, leaves no changed mark.
    const Case cases[] = {
        {"a.txt", true, "/data/show/a.txt", true},
        {"../x/b.txt", true, "/data/x/b.txt", true},
        {"a.txt", false, "a.txt", true},
        {"/old/path.txt", true, "/old/path.txt", false},  // same as stored
        {"", true, "", false},                            // emptied without a mark
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        bxFileProperty p(nullptr, "Texture", wxPG_LABEL, 0, Native("/old/path.txt"));
        p.SetBasePath(c.useBase ? &base : nullptr);
        p.SetChanged(false);
        p.SetValue(wxVariant(Native(c.text)), 0);
        EXPECT_EQ(S(p.GetValue()), S(Native(c.stored)));
        EXPECT_EQ(p.IsChanged(), c.changed);
    }
}

TEST(FileProperty, RelativePathStoredWithoutBaseIsNotRewritten)
{
    // Kept relative when it was set before any base existed: making it relative again
    // would go through the working directory, which the reader knows nothing about.
    const wxString base = Native("/data/show/project.xml");
    bxFileProperty p(nullptr, "Texture", wxPG_LABEL, 0, Native("rel/d.txt"));
    p.SetBasePath(&base);
    wxXmlNode element(wxXML_ELEMENT_NODE, "E");
    p.SaveToXml(&element);
    EXPECT_EQ(S(element.GetAttribute("Texture")), S(Native("rel/d.txt")));
}

TEST(FileProperty, GridRow)
{
    dxGridFrame frame;
    bxFileProperty p(nullptr, "Texture", wxPG_LABEL, 0, Native("/data/a.txt"));
    wxPGProperty* row = p.AddPropertyToPropertyGrid(frame.Grid());
    ASSERT_NE(dynamic_cast<wxFileProperty*>(row), nullptr);
    EXPECT_EQ(S(row->GetValue().GetString()), S(Native("/data/a.txt")));

    frame.Grid()->SetPropertyValue(row, Native("/tmp/other/b.png"));
    p.SetChanged(false);
    // As with colours, the grid's path is taken without a mark, and the file name follows the new
    // path.
    EXPECT_FALSE(p.SetValueFromGrid(row, nullptr));
    EXPECT_EQ(S(p.GetValue()), S(Native("/tmp/other/b.png")));
    EXPECT_EQ(S(p.GetFileName().GetFullName()), "b.png");
    EXPECT_FALSE(p.IsChanged());

    // Both kinds can be made from their class names; the file property is a kind of
    // bxStringProperty.
    std::unique_ptr<wxObject> made(wxCreateDynamicObject("bxFileProperty"));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(wxCLASSINFO(bxStringProperty)));
    std::unique_ptr<wxObject> colour(wxCreateDynamicObject("bxColorProperty"));
    EXPECT_NE(colour, nullptr);
}

}  // namespace
