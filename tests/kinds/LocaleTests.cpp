// Texts of the value kinds stay in the C locale while the user's locale writes
// numbers with a decimal comma.
#include "tests/kinds/KindsTestSupport.h"

#include "PropertyGridBaseClasses/Tlv.h"

#include <gtest/gtest.h>

#include <wx/propgrid/props.h>

#include <clocale>
#include <cstdio>

namespace {

void CheckTextsUnderGermanLocale()
{
    dxGermanLocale german;
    ASSERT_TRUE(german.Ok()) << "no German locale could be made (localedef, package locales)";
    // The locale really is active: plain printf now writes a comma.
    char probe[32];
    std::snprintf(probe, sizeof probe, "%f", 1.5);
    ASSERT_STREQ(probe, "1,500000");

    bxFloatProperty scale(nullptr, "Scale", wxPG_LABEL, 0, 1.5f);
    bxMultiFloatProperty position(nullptr, "Position", Labels({"X", "Y"}));
    position.SetValue(1.5f, 0);
    position.SetValue(2.0f, 1);

    struct Case
    {
        const char* what;
        wxString actual;
        const char* expected;
    };
    wxXmlNode element(wxXML_ELEMENT_NODE, "E");
    scale.SaveToXml(&element);
    position.SaveToXml(&element);
    unsigned char buffer[64];
    bxTlv writer = bxTlv::Writer(buffer, sizeof buffer);
    scale.SetPosition(1);
    scale.WriteToTlv(writer);
    bxTlv reader = bxTlv::Reader(buffer, static_cast<size_t>(writer.Finish()));
    reader.Next();

    const Case cases[] = {
        {"float XML", element.GetAttribute("Scale"), "1.500000"},
        {"float value text", scale.GetValueAsString(0), "1.50"},
        {"float tag stream", reader.GetText(), "1.500000"},
        {"multi summary", position.GetSummary(), "X: 1.50 Y: 2.00 "},
        {"multi value string", position.GetValueAsString(0), "X=1.500000,Y=2.000000,"},
        {"multi XML", element.GetChildren()->GetAttribute("X"), "1.500000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S(c.actual), c.expected) << c.what;

    // Reading: texts with a decimal point still read as the same numbers.
    bxFloatProperty read(nullptr, "Scale");
    read.SetValue(wxVariant(wxString("2.25")), 0);
    EXPECT_EQ(read.GetValue(), 2.25f);

    std::unique_ptr<wxPGProperty> parent(position.AddPropertyToPropertyGrid(nullptr));
    parent->SetValue(wxVariant(wxString("0.5, 1.5/0.25")));
    position.SetEditIndex(2);
    position.SetValueFromGrid(parent.get(), nullptr);
    EXPECT_EQ(position.GetValue(0), 0.5f);
    EXPECT_EQ(position.GetValue(1), 2.0f);
    EXPECT_EQ(S(bxProperty::GetRowText(parent->Item(0))), "0.50");
}

TEST(KindsLocale, GermanLocaleKeepsDecimalPoint)
{
    const std::string before = std::setlocale(LC_ALL, nullptr);
    CheckTextsUnderGermanLocale();
    // The test leaves the process's locale as it found it.
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
}

}  // namespace
