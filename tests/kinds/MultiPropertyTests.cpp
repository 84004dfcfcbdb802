/*
 * Checks both multi-value kinds, bxMultiFloatProperty and bxMultiIntProperty, mostly through
 * MakeMulti so that one table covers both. A property makes a parent row whose children are named
 * "parent.label", and tests edit either row: the parent takes comma-separated tokens in which "*"
 * keeps a value and "a/b" gives a + editIndex * b, while a child takes one token. After each edit,
 * child rows and the parent summary are refreshed from the stored values. Further tests cover
 * merging rows for several objects, one XML element per property, nested tag-stream entries, child
 * ids, index asserts, undo copies, Init, CopyFrom and creation by class name.
 */
#include "tests/kinds/KindsTestSupport.h"

#include "PropertyGridBaseClasses/Tlv.h"

#include <gtest/gtest.h>

#include <wx/propgrid/props.h>

#include <climits>

namespace {

using Values = std::vector<double>;

TEST(MultiProperty, TextFormats)
{
    struct Case
    {
        bool isFloat;
        wxArrayString labels;
        Values values;
        const char* summary;
        const char* valueString;
    };
    // Floats show two decimals in the summary and six in the value string, so -0.125 shows as
    // "-0.12"; every entry ends with a separator, the last one included, and no labels give empty
    // texts.
    const Case cases[] = {
        {true, Labels({"X", "Y"}), {1.5, 2}, "X: 1.50 Y: 2.00 ", "X=1.500000,Y=2.000000,"},
        {false, Labels({"X", "Y"}), {1, 2}, "X: 1 Y: 2 ", "X=1,Y=2,"},
        {true, Labels({}), {}, "", ""},
        {false, Labels({}), {}, "", ""},
        {false, Labels({"Left Edge"}), {-7}, "Left Edge: -7 ", "Left Edge=-7,"},
        {true, Labels({"A"}), {-0.125}, "A: -0.12 ", "A=-0.125000,"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.valueString);
        auto p = MakeMulti(c.isFloat, "Position", c.labels);
        SetNumbers(*p, c.values);
        EXPECT_EQ(S(p->GetSummary()), c.summary);
        EXPECT_EQ(S(p->GetValueAsString(0)), c.valueString);
        EXPECT_EQ(S(p->GetValueAsString()), c.valueString);
        EXPECT_EQ(S(p->GetVariant().GetString()), c.valueString);
        // The variant has an empty name and holds the value string.
        EXPECT_EQ(p->GetVariant().GetName(), wxString());
        EXPECT_TRUE(p->IsMulti());
        EXPECT_EQ(p->Compare(p.get()), 0);
    }
}

TEST(MultiProperty, GridRowsFromBothKinds)
{
    dxGridFrame frame;
    for (bool isFloat : {true, false})
    {
        SCOPED_TRACE(isFloat ? "float" : "int");
        auto p = MakeMulti(isFloat, isFloat ? "Position" : "Size", Labels({"X", "Y"}));
        SetNumbers(*p, {3, 4});
        // Given a grid, the row is added to it and returned; the grid owns it.
        wxPGProperty* parent = p->AddPropertyToPropertyGrid(frame.Grid());
        ASSERT_NE(parent, nullptr);
        EXPECT_EQ(frame.Grid()->GetPropertyByName(p->GetName()), parent);
        EXPECT_EQ(S(parent->GetValueAsString()), S(p->GetSummary()));
        ASSERT_EQ(parent->GetChildCount(), 2u);
        for (unsigned i = 0; i < 2; ++i)
        {
            wxPGProperty* child = parent->Item(i);
            EXPECT_EQ(S(child->GetLabel()), S(p->GetChildLabel(static_cast<int>(i))));
            // The child's full name is what FindProperty receives from the grid.
            EXPECT_EQ(S(child->GetName()), S(p->GetName() + "." + p->GetChildLabel(static_cast<int>(i))));
            // HasChildName accepts the full name the grid gives the child row.
            EXPECT_TRUE(p->HasChildName(child->GetName()));
            EXPECT_EQ(frame.Grid()->GetPropertyByName(child->GetName()), child);
        }
        // Child rows show the sub-value in the same format as the summary: two decimals for
        // floats.
        EXPECT_EQ(S(parent->Item(0)->GetValueAsString()), isFloat ? "3.00" : "3");
    }
    // No labels: a parent row without children.
    auto empty = MakeMulti(true, "Nothing", Labels({}));
    // With a null grid the caller owns the row.
    std::unique_ptr<wxPGProperty> row(empty->AddPropertyToPropertyGrid(nullptr));
    EXPECT_EQ(row->GetChildCount(), 0u);
    EXPECT_EQ(S(bxProperty::GetRowText(row.get())), "");
}

TEST(MultiProperty, RowsWithoutSubValuesAtTopOfGrid)
{
    // A parent row without children directly under the grid's root must still count as
    // the parent row: neither the edit nor the merge may treat the root as its parent.
    dxGridFrame frame;
    for (bool isFloat : {true, false})
    {
        auto p = MakeMulti(isFloat, isFloat ? "F" : "I", Labels({}));
        auto other = MakeMulti(isFloat, isFloat ? "F" : "I", Labels({}));
        wxPGProperty* row = p->AddPropertyToPropertyGrid(frame.Grid());
        // A childless row directly under the root: the edit must not treat the root as the parent,
        // so it reports no refresh, and the merge leaves the text "1, 2" shown.
        frame.Grid()->SetPropertyValue(row, wxString("1, 2"));
        EXPECT_FALSE(p->SetValueFromGrid(row, nullptr));
        other->MergeIntoGridProperty(row);
        EXPECT_FALSE(row->IsValueUnspecified());
        EXPECT_EQ(S(row->GetValueAsString()), "1, 2");
    }
}

TEST(MultiProperty, HasChildNameIsExact)
{
    // The match is exact and case-sensitive, and it needs the property name, one dot and a whole
    // label.
    bxMultiFloatProperty p(nullptr, "Position", Labels({"X", "Y"}));
    EXPECT_TRUE(p.HasChildName("Position.X"));
    EXPECT_TRUE(p.HasChildName("Position.Y"));
    EXPECT_FALSE(p.HasChildName("Position.x"));
    EXPECT_FALSE(p.HasChildName("Position"));
    EXPECT_FALSE(p.HasChildName("Position."));
    EXPECT_FALSE(p.HasChildName("PositionX"));
    EXPECT_FALSE(p.HasChildName("Positio.X"));
    EXPECT_FALSE(p.HasChildName("Position.X.Y"));
}

TEST(MultiProperty, ParentRowEdit)
{
    struct Case
    {
        bool isFloat;
        const char* text;
        // Edit index used by "a/b" tokens: "7/2" at index 2 gives 7 + 2 * 2 = 11, and at index 0
        // gives 7.
        int editIndex;
        Values expected;
        std::vector<const char*> childTexts;
    };
    // Every property starts at 1, 2, 3 with child rows showing those values.
    const Case cases[] = {
        {true, "5, *, 7/2", 2, {5, 2, 11}, {"5.00", "2.00", "11.00"}},
        {false, "5, *, 7/2", 2, {5, 2, 11}, {"5", "2", "11"}},
        {false, "5, *, 7/2", 0, {5, 2, 7}, {"5", "2", "7"}},
        {true, "1,2,3,4,5", 0, {1, 2, 3}, {"1.00", "2.00", "3.00"}},  // extra tokens ignored
        {false, "9", 0, {9, 2, 3}, {"9", "2", "3"}},                  // missing tokens keep values
        {false, "x, 4, ", 0, {1, 4, 3}, {"1", "4", "3"}},             // unreadable token keeps
        {false, "7.9, -2.5", 0, {7, -2, 3}, {"7", "-2", "3"}},        // int kind truncates
        {true, "0.1", 0, {static_cast<float>(0.1), 2, 3}, {"0.10", "2.00", "3.00"}},
        {false, "1e12, -1e12", 0, {INT_MAX, INT_MIN, 3}, {"2147483647", "-2147483648", "3"}},
        {true, "", 0, {1, 2, 3}, {"1.00", "2.00", "3.00"}},
    };
    // Cases: extra tokens are ignored, missing or unreadable tokens keep their values, the int
    // kind truncates 7.9 to 7, 1e12 clamps to INT_MAX, and an empty text changes nothing.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.isFloat ? "float: " : "int: ") + c.text);
        auto p = MakeMulti(c.isFloat, "Position", Labels({"X", "Y", "Z"}));
        SetNumbers(*p, {1, 2, 3});
        p->SetChanged(false);
        std::unique_ptr<wxPGProperty> parent(p->AddPropertyToPropertyGrid(nullptr));
        parent->SetValue(wxVariant(wxString(c.text)));
        p->SetEditIndex(c.editIndex);

        // The edit reports no refresh and sets no changed mark, yet the child rows already show
        // the new values.
        EXPECT_FALSE(p->SetValueFromGrid(parent.get(), nullptr));
        EXPECT_EQ(Numbers(*p), c.expected);
        EXPECT_FALSE(p->IsChanged());
        for (unsigned i = 0; i < 3; ++i)
            EXPECT_EQ(S(bxProperty::GetRowText(parent->Item(i))), c.childTexts[i]) << "child " << i;
    }
}

// The child-row path in a real grid, for both kinds, after the object has renamed
// the properties (category + label): the grid hands over the row whose full name
// FindProperty resolves, the sub-value at the row's position changes and the parent
// row's summary follows.
TEST(MultiProperty, ChildRowEditThroughObjectLookup)
{
    struct Case
    {
        const char* name;
        int index;
        const char* typed;
        int editIndex;
        Values expected;
        const char* summary;
    };
    // Names are category + label, blank kept ("LookTool Offset"); the index picks the child row
    // and thus the sub-value, and "10/1" at edit index 3 gives 10 + 3 * 1 = 13.
    const Case cases[] = {
        {"GeometryPosition", 1, "2.5", 0, {1, 2.5, 3}, "X: 1.00 Y: 2.50 Z: 3.00 "},
        {"GeometryPosition", 2, "10/1", 3, {1, 2, 13}, "X: 1.00 Y: 2.00 Z: 13.00 "},
        {"GeometrySize", 0, "-4", 0, {-4, 2}, "Width: -4 Height: 2 "},
        {"GeometrySize", 1, "oops", 0, {1, 2}, "Width: 1 Height: 2 "},
        {"LookTool Offset", 1, "8", 0, {1, 8}, "Left Edge: 1 Top: 8 "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " " + c.typed);
        dxGridFrame frame;
        dxShapeObject shape;
        SetNumbers(shape.m_Position, {1, 2, 3});
        SetNumbers(shape.m_Size, {1, 2});
        SetNumbers(shape.m_Offset, {1, 2});
        for (bxPropertyList::compatibility_iterator node = shape.GetProperties()->GetFirst(); node;
             node = node->GetNext())
            node->GetData()->AddPropertyToPropertyGrid(frame.Grid());

        wxPGProperty* parent = frame.Grid()->GetPropertyByName(c.name);
        ASSERT_NE(parent, nullptr);
        wxPGProperty* child = parent->Item(static_cast<unsigned>(c.index));
        // FindProperty resolves both the child's full name and the parent's name to the same
        // property.
        bxProperty* found = shape.FindProperty(child->GetName());
        ASSERT_NE(found, nullptr) << S(child->GetName());
        EXPECT_EQ(S(found->GetName()), c.name);
        EXPECT_EQ(shape.FindProperty(parent->GetName()), found);

        child->SetValue(wxVariant(wxString(c.typed)));
        found->SetChanged(false);
        found->SetEditIndex(c.editIndex);
        // "oops" is no number, so the sub-value keeps 2 and the summary is unchanged.
        EXPECT_FALSE(found->SetValueFromGrid(child, nullptr));
        EXPECT_EQ(Numbers(*static_cast<bxMultiProperty*>(found)), c.expected);
        EXPECT_EQ(S(parent->GetValueAsString()), c.summary);
        EXPECT_FALSE(found->IsChanged());
    }
}

// The parent-row path in a real grid refreshes the child rows of the renamed
// property (whose name no longer equals its label).
TEST(MultiProperty, ParentRowEditRefreshesChildRowsInGrid)
{
    dxGridFrame frame;
    dxShapeObject shape;
    // m_Offset's label has a blank, so its row name differs from its label as well as from its
    // property name.
    for (bxMultiProperty* p :
         {static_cast<bxMultiProperty*>(&shape.m_Position), static_cast<bxMultiProperty*>(&shape.m_Offset)})
    {
        SCOPED_TRACE(S(p->GetName()));
        wxPGProperty* parent = p->AddPropertyToPropertyGrid(frame.Grid());
        frame.Grid()->SetPropertyValue(parent, wxString("6, 7"));
        bxProperty* found = shape.FindProperty(parent->GetName());
        ASSERT_EQ(found, p);
        found->SetValueFromGrid(parent, nullptr);
        EXPECT_EQ(p->GetChildNumber(0), 6);
        EXPECT_EQ(p->GetChildNumber(1), 7);
        const bool isFloat = p == &shape.m_Position;
        // The child row, looked up by name, shows the new value: 7.00 or 7 depending on the kind.
        EXPECT_EQ(S(frame.Grid()->GetPropertyValueAsString(p->GetName() + "." + p->GetChildLabel(1))),
                  isFloat ? "7.00" : "7");
    }
}

TEST(MultiProperty, UpdateGridRowsFromEitherRow)
{
    dxGridFrame frame;
    for (bool isFloat : {true, false})
    {
        SCOPED_TRACE(isFloat);
        auto p = MakeMulti(isFloat, isFloat ? "F" : "I", Labels({"A", "B"}));
        wxPGProperty* parent = p->AddPropertyToPropertyGrid(frame.Grid());
        SetNumbers(*p, {4, -5});
        // Values were set after the rows were made; UpdateGridRows takes a child row or the parent
        // and refreshes the parent summary and its child rows.
        p->UpdateGridRows(parent->Item(1));
        EXPECT_EQ(S(parent->GetValueAsString()), isFloat ? "A: 4.00 B: -5.00 " : "A: 4 B: -5 ");
        EXPECT_EQ(S(parent->Item(1)->GetValueAsString()), isFloat ? "-5.00" : "-5");
        SetNumbers(*p, {6, 7});
        p->UpdateGridRows(parent);
        EXPECT_EQ(S(parent->Item(0)->GetValueAsString()), isFloat ? "6.00" : "6");
    }
}

TEST(MultiProperty, MergeMarksDifferingSubValues)
{
    struct Case
    {
        bool isFloat;
        double shown;  // value of the object the rows were made from
        double other;  // the other selected object's value
        bool blanked;
    };
    // A difference of 0.000001 keeps the row shown while 0.001 blanks it; stored values are
    // compared, not the two-decimal text, so 1.2345 against 1.23 blanks.
    const Case cases[] = {
        {true, 1.5, 1.5 + 0.000001, false},
        {true, 1.5, 1.5 + 0.001, true},
        {true, 1.2345, 1.2345, false},  // equal, though the row shows only 1.23
        {true, 1.2345, 1.23, true},
        {false, 3, 3, false},
        {false, 3, 4, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.shown << " vs " << c.other);
        auto first = MakeMulti(c.isFloat, "Position", Labels({"X", "Y"}));
        auto second = MakeMulti(c.isFloat, "Position", Labels({"X", "Y"}));
        SetNumbers(*first, {0, c.shown});
        SetNumbers(*second, {0, c.other});
        std::unique_ptr<wxPGProperty> parent(first->AddPropertyToPropertyGrid(nullptr));
        // Each property merges into every child row; a differing child is blanked and its parent
        // row with it.
        for (bxMultiProperty* p : {first.get(), second.get()})
            for (unsigned i = 0; i < parent->GetChildCount(); ++i)
                p->MergeIntoGridProperty(parent->Item(i));
        // A parent row is never blanked by its own merge.
        second->MergeIntoGridProperty(parent.get());

        EXPECT_FALSE(parent->Item(0)->IsValueUnspecified());
        EXPECT_EQ(parent->Item(1)->IsValueUnspecified(), c.blanked);
        EXPECT_EQ(parent->IsValueUnspecified(), c.blanked);
    }
}

TEST(MultiProperty, XmlElementPerProperty)
{
    dxShapeObject shape;
    SetNumbers(shape.m_Position, {1.5, -2, 0.25});
    SetNumbers(shape.m_Size, {640, 480});
    SetNumbers(shape.m_Offset, {-3, 4});
    wxXmlDocument document;
    wxString text;
    wxXmlNode* object = XmlRoundTrip(shape, document, &text);
    // The XML text is printed if it fails to parse.
    ASSERT_NE(object, nullptr) << S(text);

    wxXmlNode* geometry = object->GetChildren();
    ASSERT_NE(geometry, nullptr);
    ASSERT_EQ(S(geometry->GetName()), "Geometry");
    wxXmlNode* position = geometry->GetChildren();
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(S(position->GetName()), "Position");
    EXPECT_EQ(S(position->GetAttribute("X")), "1.500000");
    EXPECT_EQ(S(position->GetAttribute("Y")), "-2.000000");
    EXPECT_EQ(S(position->GetAttribute("Z")), "0.250000");
    wxXmlNode* size = position->GetNext();
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(S(size->GetName()), "Size");
    EXPECT_EQ(S(size->GetAttribute("Width")), "640");
    EXPECT_EQ(S(size->GetAttribute("Height")), "480");
    // Labels with blanks become valid XML names.
    EXPECT_NE(text.Find("<Tool_Offset Left_Edge=\"-3\" Top=\"4\"/>"), wxNOT_FOUND) << S(text);

    dxShapeObject loaded;
    // Loading from the reparsed element finds each property's own element, underscored names
    // included.
    loaded.LoadFromXml(object);
    EXPECT_EQ(Numbers(loaded.m_Position), Numbers(shape.m_Position));
    EXPECT_EQ(Numbers(loaded.m_Size), Numbers(shape.m_Size));
    EXPECT_EQ(Numbers(loaded.m_Offset), Numbers(shape.m_Offset));
}

TEST(MultiProperty, XmlAttributesMissingOrEmpty)
{
    struct Case
    {
        const char* x;  // null = absent
        const char* y;
        bool result;
        Values expected;
    };
    const Case cases[] = {
        {"4", "5", true, {4, 5}},
        {"4", nullptr, true, {4, 2}},  // absent: unchanged
        {"", "5", false, {0, 5}},      // empty: reported, reads 0
        {"abc", "5", true, {0, 5}},
    };
    // LoadValueFromXml is given the category element and finds the child element by property name;
    // an absent attribute keeps its value, an empty one reads 0 and reports failure, and "abc"
    // reads 0 but reports success.
    for (bool isFloat : {true, false})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << isFloat << " " << (c.x ? c.x : "-") << " " << (c.y ? c.y : "-"));
            auto p = MakeMulti(isFloat, "Size", Labels({"X", "Y"}));
            SetNumbers(*p, {1, 2});
            wxXmlNode category(wxXML_ELEMENT_NODE, "Geometry");
            // Built with a parent, the element is a child of `category`, which deletes it.
            wxXmlNode* element = new wxXmlNode(&category, wxXML_ELEMENT_NODE, "Size");
            if (c.x)
                element->AddAttribute("X", c.x);
            if (c.y)
                element->AddAttribute("Y", c.y);
            EXPECT_EQ(p->LoadValueFromXml(&category), c.result);
            EXPECT_EQ(Numbers(*p), c.expected);
        }
    // No element of the property's name: nothing read, reported.
    auto p = MakeMulti(false, "Size", Labels({"X"}));
    wxXmlNode category(wxXML_ELEMENT_NODE, "Geometry");
    new wxXmlNode(&category, wxXML_ELEMENT_NODE, "Other");
    category.GetChildren()->AddAttribute("X", "9");
    // The element "Other" does not match the name "Size", so nothing is read and the sub-value
    // keeps its default of 0.
    EXPECT_FALSE(p->LoadValueFromXml(&category));
    EXPECT_EQ(p->GetChildNumber(0), 0);
}

TEST(MultiProperty, TagStreamRoundTrip)
{
    struct Case
    {
        bool isFloat;
        Values values;
    };
    // The int case mixes small, sign-crossing and larger values with both int limits; the empty
    // case writes a property with no sub-values.
    const Case cases[] = {
        {true, {1.5, -2.25, 0, 1000000}},
        {false, {0, -1, 127, 128, -129, 32768, INT_MAX, INT_MIN}},
        {false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.isFloat << " " << c.values.size());
        wxArrayString labels;
        for (size_t i = 0; i < c.values.size(); ++i)
            labels.Add(wxString::Format("V%d", static_cast<int>(i)));
        auto source = MakeMulti(c.isFloat, "Values", labels);
        SetNumbers(*source, c.values);
        source->SetPosition(2);

        unsigned char buffer[256];
        bxTlv writer = bxTlv::Writer(buffer, sizeof buffer);
        source->WriteToTlv(writer);
        const int length = writer.Finish();
        ASSERT_GT(length, 0);

        bxTlv reader = bxTlv::Reader(buffer, static_cast<size_t>(length));
        ASSERT_TRUE(reader.Next());
        EXPECT_EQ(reader.GetTag(), 2);
        EXPECT_TRUE(source->EqualsTlv(reader));

        auto target = MakeMulti(c.isFloat, "Values", labels);
        // Every target sub-value starts at 77, so the read shows, and an empty property reads
        // nothing and stays unmarked.
        SetNumbers(*target, Values(c.values.size(), 77));
        target->SetChanged(false);
        target->ReadFromTlv(reader);
        EXPECT_EQ(Numbers(*target), c.values);
        EXPECT_EQ(target->IsChanged(), !c.values.empty());

        if (!c.values.empty())
        {
            // Changing the last sub-value makes the same entry compare unequal.
            target->SetValue(wxVariant(5.0), static_cast<int>(c.values.size()) - 1);
            EXPECT_FALSE(target->EqualsTlv(reader));
        }
    }
}

TEST(MultiProperty, TagStreamForeignTags)
{
    // A nested entry with sub-entries 1, 2 and 5 for a property of two sub-values.
    for (bool isFloat : {true, false})
    {
        SCOPED_TRACE(isFloat);
        unsigned char buffer[128];
        bxTlv writer = bxTlv::Writer(buffer, sizeof buffer);
        // Sub-tags 1 and 2 map to sub-values A and B; tag 5 is outside them and is skipped on
        // reading.
        bxTlv nested = writer.OpenNested(1);
        if (isFloat)
        {
            nested.WriteText(1, "4.5");
            nested.WriteText(2, "none");
            // "none" is no number, so the float kind keeps B at 2.
            nested.WriteText(5, "9");
        }
        else
        {
            nested.WriteInt(1, 4);
            nested.WriteInt(2, 6);
            nested.WriteInt(5, 9);
        }
        // The nested entry must close before the writer finishes.
        ASSERT_TRUE(nested.Close());
        const int length = writer.Finish();
        ASSERT_GT(length, 0);

        auto p = MakeMulti(isFloat, "Pair", Labels({"A", "B"}));
        SetNumbers(*p, {1, 2});
        bxTlv reader = bxTlv::Reader(buffer, static_cast<size_t>(length));
        ASSERT_TRUE(reader.Next());
        p->ReadFromTlv(reader);
        EXPECT_EQ(Numbers(*p), isFloat ? Values({4.5, 2}) : Values({4, 6}));
        EXPECT_FALSE(p->EqualsTlv(reader));  // tag 5 is outside the sub-values
    }
}

TEST(MultiProperty, FloatTagStreamEqualityAtStoredPrecision)
{
    // 1.1f is written as 1.100000, which as a double is not 1.1f widened.
    bxMultiFloatProperty p(nullptr, "P", Labels({"A"}));
    p.SetValue(1.1f, 0);
    p.SetPosition(1);
    unsigned char buffer[64];
    bxTlv writer = bxTlv::Writer(buffer, sizeof buffer);
    p.WriteToTlv(writer);
    const int length = writer.Finish();
    bxTlv reader = bxTlv::Reader(buffer, static_cast<size_t>(length));
    ASSERT_TRUE(reader.Next());
    // Equality is checked at the written precision, so the property matches its own entry.
    EXPECT_TRUE(p.EqualsTlv(reader));
}

TEST(MultiProperty, UserValuesByChildId)
{
    bxMultiIntProperty p(nullptr, "P", Labels({"A"}));
    // Each id is paired with a value; with only one id added, HasSeveralIds is false.
    p.AddChildId(5, 50);
    EXPECT_FALSE(p.HasSeveralIds());
    p.AddChildId(7, 70);
    struct Case
    {
        int id;
        int value;
        bool has;
    };
    // Unknown ids, 0 and -1 included, give 0 and are not held.
    const Case cases[] = {{0, 0, false}, {5, 50, true}, {7, 70, true}, {9, 0, false}, {-1, 0, false}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(p.GetUserValue(c.id), c.value) << c.id;
        EXPECT_EQ(p.HasId(c.id), c.has) << c.id;
    }
    EXPECT_TRUE(p.HasSeveralIds());

    wxArrayInt ids, values;
    ids.Add(1);
    ids.Add(2);
    values.Add(10);  // one value short: the unpaired id is dropped
    // SetChildIds replaces all ids, so 5 is gone; ids pair with values by position and any id
    // without a value is dropped.
    p.SetChildIds(ids, values);
    EXPECT_EQ(p.GetUserValue(1), 10);
    EXPECT_FALSE(p.HasId(2));
    EXPECT_EQ(p.GetUserValue(2), 0);
    EXPECT_FALSE(p.HasId(5));
}

TEST(MultiProperty, IndexOutsideRangeAsserts)
{
    struct Case
    {
        const char* function;
        const char* condition;
        int index;
    };
    bxMultiFloatProperty f(nullptr, "F", Labels({"A", "B"}));
    bxMultiIntProperty n(nullptr, "N", Labels({"A", "B"}));
    f.SetValue(1.0f, 1);
    n.SetValue(1, 1);
    f.SetChanged(false);
    n.SetChanged(false);
    // The float kind casts the index in its condition, so the messages differ by kind; index -1
    // trips the lower bound.
    const Case cases[] = {
        {"bxMultiFloatProperty::GetValue", "GetChildrenCount()>(int)index", 2},
        {"bxMultiFloatProperty::SetValue", "GetChildrenCount()>(int)index", 2},
        {"bxMultiIntProperty::GetValue", "GetChildrenCount()>index", 2},
        {"bxMultiIntProperty::SetValue", "GetChildrenCount()>index", 2},
        {"bxMultiFloatProperty::GetValue", "index>=0", -1},
        {"bxMultiIntProperty::SetValue", "index>=0", -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.function);
        // Collects the asserts raised while it exists; each call must raise exactly one, with
        // "function: condition" in its text.
        dxExpectAsserts asserts;
        const std::string function = c.function;
        if (function == "bxMultiFloatProperty::GetValue")
            EXPECT_EQ(f.GetValue(c.index), 0.0f);
        else if (function == "bxMultiFloatProperty::SetValue")
            f.SetValue(9.0f, c.index);
        else if (function == "bxMultiIntProperty::GetValue")
            EXPECT_EQ(n.GetValue(c.index), 0);
        else
            n.SetValue(9, c.index);
        // Each out-of-range get returns 0 and each set stores nothing.
        ASSERT_EQ(asserts.Seen().size(), 1u);
        EXPECT_TRUE(asserts.Contains(function + ": " + c.condition)) << asserts.Seen()[0];
    }
    // Nothing was stored anywhere.
    EXPECT_EQ(Numbers(f), Values({0, 1}));
    EXPECT_EQ(Numbers(n), Values({0, 1}));
    EXPECT_FALSE(f.IsChanged());
    EXPECT_FALSE(n.IsChanged());

    // The variant setter reaches the same check.
    dxExpectAsserts asserts;
    // A long variant at index 5 goes through the same range check.
    n.SetValue(wxVariant(3L), 5);
    EXPECT_TRUE(asserts.Contains("bxMultiIntProperty::SetValue"));
}

TEST(MultiProperty, ChangedMarksAndUndoCopies)
{
    for (bool isFloat : {true, false})
    {
        SCOPED_TRACE(isFloat);
        auto p = MakeMulti(isFloat, "P", Labels({"A", "B"}));
        SetNumbers(*p, {1, 2});
        p->SetChanged(false);
        // "2" equals the stored 2, so no mark is set; 3L changes the value and sets it.
        p->SetValue(wxVariant(wxString("2")), 1);
        EXPECT_FALSE(p->IsChanged());
        p->SetValue(wxVariant(3L), 1);
        EXPECT_TRUE(p->IsChanged());

        // The caller owns the copy; restoring gives back {1, 3} without a mark, and DeleteValue
        // frees it.
        void* copy = p->CloneValue();
        ASSERT_NE(copy, nullptr);
        SetNumbers(*p, {8, 9});
        p->SetChanged(false);
        p->RestoreValue(copy);
        p->DeleteValue(copy);
        EXPECT_EQ(Numbers(*p), Values({1, 3}));
        EXPECT_FALSE(p->IsChanged());
    }
}

TEST(MultiProperty, IntInitAgainReplacesLabelsKeepsIds)
{
    bxMultiIntProperty p(nullptr, "Old", Labels({"A", "B"}));
    p.SetValue(5, 0);
    p.AddChildId(3, 30);
    // Init again replaces name, element name and labels, resets every sub-value to 0 and keeps the
    // child ids.
    p.Init(nullptr, "New", Labels({"C", "D", "E"}));
    EXPECT_EQ(p.GetChildrenCount(), 3);
    EXPECT_EQ(Numbers(p), Values({0, 0, 0}));
    EXPECT_EQ(S(p.GetName()), "New");
    EXPECT_EQ(S(p.GetElementName()), "New");
    EXPECT_EQ(S(p.GetChildLabel(2)), "E");
    EXPECT_EQ(p.GetUserValue(3), 30);
}

TEST(MultiProperty, CopyFromTakesSubValues)
{
    dxShapeObject source, target;
    SetNumbers(source.m_Position, {1, 2, 3});
    SetNumbers(source.m_Size, {4, 5});
    // Marks are cleared first, so the mark checked below comes from CopyFrom.
    target.ResetChanged();
    target.CopyFrom(&source);
    EXPECT_EQ(Numbers(target.m_Position), Values({1, 2, 3}));
    EXPECT_EQ(Numbers(target.m_Size), Values({4, 5}));
    EXPECT_TRUE(target.m_Position.IsChanged());
}

// The value texts round (floats show two decimals); copying must not.
TEST(MultiProperty, CopyFromKeepsFullPrecision)
{
    dxShapeObject source, target;
    source.m_Scale.SetValue(1.2345f);
    source.m_Position.SetValue(0.125f, 1);
    // Values are copied as numbers, not through their two-decimal texts.
    target.CopyFrom(&source);
    EXPECT_EQ(target.m_Scale.GetValue(), 1.2345f);
    EXPECT_EQ(target.m_Position.GetValue(1), 0.125f);
}

TEST(MultiProperty, CreatedByClassName)
{
    // Both kinds are registered for dynamic creation; a default-made property has no sub-values.
    for (const char* name : {"bxMultiFloatProperty", "bxMultiIntProperty"})
    {
        std::unique_ptr<wxObject> made(wxCreateDynamicObject(name));
        ASSERT_NE(made, nullptr) << name;
        auto* p = dynamic_cast<bxMultiProperty*>(made.get());
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetChildrenCount(), 0);
        EXPECT_TRUE(p->IsMulti());
    }
}

}  // namespace
