// The kinds inside the property grid's multi-object build: rows of equal values stay
// shown, differing sub-values are blanked with their parent row, and a typed "a/b"
// reaches each object's sub-value through the child row's full name.
#include "tests/kinds/KindsTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(KindsInGrid, MultiObjectBuildBlanksOnlyDifferingRows)
{
    dxGridFrame frame;
    dxShapeObject a, b;
    for (dxShapeObject* shape : {&a, &b})
    {
        SetNumbers(shape->m_Position, {1.2345, 2, 3});
        SetNumbers(shape->m_Size, {640, 480});
        shape->m_Colour.SetColour(wxColour(10, 20, 30, 128));
        shape->m_Scale.SetValue(0.1f);
    }
    b.m_Size.SetValue(481, 1);

    frame.Grid()->AddObject(&a);
    frame.Grid()->AddObject(&b);
    frame.Grid()->BuildGrid();

    struct Case
    {
        const char* row;
        bool blanked;
    };
    const Case cases[] = {
        {"GeometryPosition", false},   {"GeometryPosition.X", false}, {"GeometrySize", true},
        {"GeometrySize.Width", false}, {"GeometrySize.Height", true}, {"GeometryScale", false},
        {"LookColour", false},         {"LookTexture", false},
    };
    for (const Case& c : cases)
    {
        wxPGProperty* row = frame.Grid()->GetPropertyByName(c.row);
        ASSERT_NE(row, nullptr) << c.row;
        EXPECT_EQ(row->IsValueUnspecified(), c.blanked) << c.row;
    }
    frame.Grid()->ClearObjects();
}

TEST(KindsInGrid, TypedPairInChildRowGivesEachObjectItsValue)
{
    dxGridFrame frame;
    dxShapeObject a, b, c;
    frame.Grid()->AddObject(&a);
    frame.Grid()->AddObject(&b);
    frame.Grid()->AddObject(&c);
    frame.Grid()->BuildGrid();

    wxPGProperty* row = frame.Grid()->GetPropertyByName("GeometrySize.Height");
    ASSERT_NE(row, nullptr);
    frame.Grid()->ChangePropertyValue(row, wxString("10/5"));
    EXPECT_EQ(a.m_Size.GetValue(1), 10);
    EXPECT_EQ(b.m_Size.GetValue(1), 15);
    EXPECT_EQ(c.m_Size.GetValue(1), 20);
    EXPECT_EQ(a.m_Size.GetValue(0), 0);
    frame.Grid()->ClearObjects();
}

}  // namespace
