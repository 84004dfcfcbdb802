/*
 * Checks bxFloatProperty through tables of cases, each building its own property: XML attributes
 * carry six decimals while value texts show two, the int conversion truncates and clamps to the
 * int range, and attribute texts that are no number read as 0. Further tests cover the changed
 * mark and undo copies, grid rows and their Precision attribute, rounding of typed grid doubles to
 * float, blanking of merged rows, tag-stream round trips, comparison with other kinds and creation
 * by class name. Grid tests use dxGridFrame, whose grid never rebuilds rows on its own.
 */
#include "tests/kinds/KindsTestSupport.h"

#include "PropertyGridBaseClasses/IntProperty.h"
#include "PropertyGridBaseClasses/Tlv.h"
#include "PropertyGridBaseClasses/UIntProperty.h"

#include <gtest/gtest.h>

#include <wx/propgrid/props.h>

#include <climits>
#include <cmath>

namespace {

TEST(FloatProperty, TextsOfValues)
{
    struct Case
    {
        float value;
        const char* xml;
        const char* shown;
        int asInt;
    };
    // -2.75 gives -2 as an int, so the conversion truncates toward zero; 3e9 and -3e9 lie outside
    // int and give INT_MAX and INT_MIN.
    const Case cases[] = {
        {2.5f, "2.500000", "2.50", 2},
        {0.0f, "0.000000", "0.00", 0},
        {-2.75f, "-2.750000", "-2.75", -2},
        {1000000.0f, "1000000.000000", "1000000.00", 1000000},
        {3e9f, "3000000000.000000", "3000000000.00", INT_MAX},
        {-3e9f, "-3000000000.000000", "-3000000000.00", INT_MIN},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.xml);
        bxFloatProperty p(nullptr, "Scale", wxPG_LABEL, 0, c.value);
        wxXmlNode element(wxXML_ELEMENT_NODE, "E");
        p.SaveToXml(&element);
        EXPECT_EQ(S(element.GetAttribute("Scale")), c.xml);
        EXPECT_EQ(S(p.GetValueAsString(0)), c.shown);
        EXPECT_EQ(S(p.GetValueAsString()), c.shown);
        EXPECT_EQ(p.GetValueAsInt(), c.asInt);
        // Widening a float to double is exact, so exact equality holds for every case.
        EXPECT_EQ(p.GetValueAsDouble(), static_cast<double>(c.value));
    }
}

TEST(FloatProperty, ReadsAttributeTexts)
{
    struct Case
    {
        const char* text;  // null = attribute absent
        float expected;
        bool result;
    };
    // "abc" and "1,5" read as 0 yet report success; an empty or absent attribute reports failure,
    // and the start value of 7 is still replaced by 0.
    const Case cases[] = {
        {"2.5", 2.5f, true}, {" -0.25 ", -0.25f, true}, {"abc", 0.0f, true},  // not a number: 0
        {"1,5", 0.0f, true},  // a decimal comma is no number in the file format
        {"", 0.0f, false},   {nullptr, 0.0f, false},    {"1e3", 1000.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text ? c.text : "(absent)");
        // The start value 7 differs from every expected value, so any case that left the value
        // untouched would show.
        bxFloatProperty p(nullptr, "Scale", wxPG_LABEL, 0, 7.0f);
        wxXmlNode element(wxXML_ELEMENT_NODE, "E");
        if (c.text)
            element.AddAttribute("Scale", wxString::FromUTF8(c.text));
        EXPECT_EQ(p.LoadValueFromXml(&element), c.result);
        EXPECT_EQ(p.GetValue(), c.expected);
    }
}

TEST(FloatProperty, ChangedMarkFollowsRealChanges)
{
    bxFloatProperty p(nullptr, "Scale", wxPG_LABEL, 0, 1.5f);
    p.SetChanged(false);
    p.SetValue(1.5f);
    EXPECT_FALSE(p.IsChanged());
    // A text that parses to the stored value counts as no change, just like setting the same
    // float.
    p.SetValue(wxVariant(wxString("1.5")), 0);
    EXPECT_FALSE(p.IsChanged());
    p.SetValue(wxVariant(2.0), 0);
    EXPECT_TRUE(p.IsChanged());
    EXPECT_EQ(p.GetValue(), 2.0f);

    // Undo copies put the value back without a mark.
    void* copy = p.CloneValue();
    p.SetValue(9.0f);
    p.SetChanged(false);
    p.RestoreValue(copy);
    p.DeleteValue(copy);
    EXPECT_EQ(p.GetValue(), 2.0f);
    EXPECT_FALSE(p.IsChanged());
}

TEST(FloatProperty, GridRowCarriesValueAndPrecision)
{
    dxGridFrame frame;
    bxFloatProperty p(nullptr, "Scale", wxPG_LABEL, 0, 2.5f);
    wxPGProperty* row = p.AddPropertyToPropertyGrid(frame.Grid());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(frame.Grid()->GetPropertyByName("Scale"), row);
    EXPECT_EQ(row->GetValue().GetDouble(), 2.5);
    // A property built without SetPrecision gives its row a precision of 6.
    EXPECT_EQ(row->GetAttribute("Precision").GetLong(), 6);

    p.SetPrecision(1);
    // With a null grid the row is only made, not added, and the caller owns it.
    std::unique_ptr<wxPGProperty> loose(p.AddPropertyToPropertyGrid(nullptr));
    EXPECT_EQ(loose->GetAttribute("Precision").GetLong(), 1);
}

TEST(FloatProperty, GridValueRoundedToSinglePrecision)
{
    struct Case
    {
        double typed;
        bool refresh;  // the stored float differs from what was typed
    };
    // 0.5 and -1234.25 are exact in binary; 0.1 and 0.001 are not, and 16777217 (2^24 + 1) rounds
    // to 16777216 as a float.
    const Case cases[] = {{0.1, true}, {0.5, false}, {-1234.25, false}, {1e-3, true}, {16777217.0, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        bxFloatProperty p(nullptr, "Scale");
        p.SetChanged(false);
        wxFloatProperty row("Scale", "Scale", c.typed);
        // The return value asks for a row refresh when the stored float differs from the typed
        // double; taking a value from the grid never sets the changed mark.
        EXPECT_EQ(p.SetValueFromGrid(&row, nullptr), c.refresh);
        EXPECT_EQ(p.GetValue(), static_cast<float>(c.typed));
        EXPECT_FALSE(p.IsChanged());
    }
}

TEST(FloatProperty, MergeBlanksDifferingRows)
{
    struct Case
    {
        wxVariant row;
        float value;
        bool blanked;
    };
    // A row stays shown only when it holds a double equal to the stored float widened; a plain 0.1
    // double, a string or a null variant blanks it.
    const Case cases[] = {
        {wxVariant(1.5), 1.5f, false},
        {wxVariant(1.0), 1.5f, true},
        {wxVariant(0.1), 0.1f, true},  // the row's double is not the stored float
        {wxVariant(static_cast<double>(0.1f)), 0.1f, false},
        {wxVariant(wxString("1.5")), 1.5f, true},  // not a double row
        {wxVariant(), 1.5f, true},
    };
    for (const Case& c : cases)
    {
        wxFloatProperty row("Scale", "Scale", 0.0);
        row.SetValue(c.row);
        bxFloatProperty p(nullptr, "Scale", wxPG_LABEL, 0, c.value);
        p.MergeIntoGridProperty(&row);
        EXPECT_EQ(row.IsValueUnspecified(), c.blanked) << S(c.row.MakeString());
    }
}

TEST(FloatProperty, TagStreamRoundTrip)
{
    const float values[] = {2.5f, -0.125f, 0.0f, 123456.789f, 1e20f};
    for (float value : values)
    {
        SCOPED_TRACE(value);
        bxFloatProperty source(nullptr, "Scale", wxPG_LABEL, 0, value);
        // The position becomes the tag of the written entry, checked as 4 below.
        source.SetPosition(4);
        unsigned char buffer[128];
        bxTlv writer = bxTlv::Writer(buffer, sizeof buffer);
        source.WriteToTlv(writer);
        const int length = writer.Finish();
        ASSERT_GT(length, 0);

        bxTlv reader = bxTlv::Reader(buffer, static_cast<size_t>(length));
        ASSERT_TRUE(reader.Next());
        EXPECT_EQ(reader.GetTag(), 4);
        EXPECT_EQ(S(reader.GetText()), S(bxFloatText(value, 6)));
        // EqualsTlv leaves the reader on the same entry, so ReadFromTlv below still reads it.
        EXPECT_TRUE(source.EqualsTlv(reader));

        bxFloatProperty target(nullptr, "Scale", wxPG_LABEL, 0, 99.0f);
        target.SetChanged(false);
        target.ReadFromTlv(reader);
        EXPECT_EQ(target.GetValue(), value);
        // Reading a value other than the start value of 99 sets the changed mark.
        EXPECT_TRUE(target.IsChanged());
    }
}

TEST(FloatProperty, TagStreamTextThatIsNoNumber)
{
    unsigned char buffer[64];
    bxTlv writer = bxTlv::Writer(buffer, sizeof buffer);
    // An entry of tag 1 whose text is no number: ReadFromTlv keeps 3.0 and EqualsTlv reports a
    // difference.
    writer.WriteText(1, "fast");
    const int length = writer.Finish();
    bxTlv reader = bxTlv::Reader(buffer, static_cast<size_t>(length));
    ASSERT_TRUE(reader.Next());

    bxFloatProperty p(nullptr, "Scale", wxPG_LABEL, 0, 3.0f);
    p.ReadFromTlv(reader);
    EXPECT_EQ(p.GetValue(), 3.0f);
    EXPECT_FALSE(p.EqualsTlv(reader));
}

TEST(FloatProperty, CompareAndCreationByName)
{
    bxFloatProperty a(nullptr, "A", wxPG_LABEL, 0, 1.0f), b(nullptr, "B", wxPG_LABEL, 0, 1.5f);
    // Compare orders by value and returns -1, 0 or 1.
    EXPECT_EQ(a.Compare(&b), -1);
    EXPECT_EQ(b.Compare(&a), 1);
    EXPECT_EQ(a.Compare(&a), 0);
    EXPECT_TRUE(a.IsNumeric());
    EXPECT_EQ(a.GetVariant().GetType(), "double");

    // Another kind is compared by value, the same way from either side; null is safe.
    bxIntProperty one(nullptr, "One", wxPG_LABEL, 0, 1);
    bxUIntProperty two(nullptr, "Two", wxPG_LABEL, 0, 2);
    struct Case
    {
        bxProperty* left;
        bxProperty* right;
        int expected;
    };
    // Against the int and uint kinds the float is compared by value: 1.0 equals int 1, and 1.5
    // lies between 1 and 2.
    const Case cases[] = {
        {&a, &one, 0},
        {&b, &one, 1},
        {&b, &two, -1},
        {&a, &two, -1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.left->Compare(c.right), c.expected) << c.left->GetName() << " vs " << c.right->GetName();
        EXPECT_EQ(c.right->Compare(c.left), -c.expected) << c.right->GetName() << " vs " << c.left->GetName();
    }
    // Null is compared as if it were zero: 1.0 gives 1, and a property built without a value (0)
    // gives 0.
    EXPECT_EQ(a.Compare(nullptr), 1);
    EXPECT_EQ(bxFloatProperty(nullptr, "Zero").Compare(nullptr), 0);

    // The class must be registered with wx dynamic creation; the made object has the default
    // precision of 6.
    std::unique_ptr<wxObject> made(wxCreateDynamicObject("bxFloatProperty"));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(wxCLASSINFO(bxObject)));
    EXPECT_EQ(static_cast<bxFloatProperty*>(made.get())->GetPrecision(), 6);
}

}  // namespace
