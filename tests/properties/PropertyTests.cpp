// The property base and the value kinds: naming, texts, value rules and changed marks.
#include "Object/Pool.h"
#include "PropertyGridBaseClasses/BoolProperty.h"
#include "PropertyGridBaseClasses/CategoryProperty.h"
#include "PropertyGridBaseClasses/EditEnumProperty.h"
#include "PropertyGridBaseClasses/EnumProperty.h"
#include "PropertyGridBaseClasses/IntProperty.h"
#include "PropertyGridBaseClasses/LabelIndex.h"
#include "PropertyGridBaseClasses/ObjectWithProperties.h"
#include "PropertyGridBaseClasses/StringProperty.h"
#include "PropertyGridBaseClasses/UIntProperty.h"
#include "tests/support/GermanLocale.h"
#include "tests/support/GuiTest.h"

#include <gtest/gtest.h>

#include <wx/propgrid/advprops.h>
#include <wx/utils.h>
#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A string variant with an empty name, the form of typed text that the variant setters below
// receive.
wxVariant Text(const wxString& text)
{
    return wxVariant(text, wxEmptyString);
}

// Values 0, 1 and 2 equal the indexes, so tests may read a choice's label by its value.
wxPGChoices UniverseTypes()
{
    wxPGChoices choices;
    choices.Add("ArtNet", 0);
    choices.Add("sACN", 1);
    choices.Add("Shownet", 2);
    return choices;
}

// Reads `attribute` (absent when null) into the property through the base XML path.
void LoadAttribute(bxProperty& property, const char* attribute)
{
    // The attribute is keyed by the property's XML name, which is where LoadValueFromXml looks; a
    // null attribute exercises the absent case.
    wxXmlNode element(wxXML_ELEMENT_NODE, "E");
    if (attribute)
        element.AddAttribute(property.GetXmlName(), attribute);
    property.LoadValueFromXml(&element);
}

wxString Saved(bxProperty& property)
{
    wxXmlNode element(wxXML_ELEMENT_NODE, "E");
    property.SaveToXml(&element);
    // "<absent>" comes back when SaveToXml wrote no attribute, as for a category.
    return element.GetAttribute(property.GetXmlName(), "<absent>");
}

}  // namespace

TEST(Property, InitNamesAndXmlNames)
{
    bxStringProperty byLabel(nullptr, "Universe ID (1-16)");
    EXPECT_EQ(byLabel.GetName(), "Universe ID (1-16)");
    // The XML name replaces spaces with underscores and drops the parentheses while keeping the
    // hyphen.
    EXPECT_EQ(byLabel.GetXmlName(), "Universe_ID_1-16");
    // An explicit name replaces the label as the name, but the XML name is still made from the
    // label.
    bxStringProperty named(nullptr, "IP Address", "ip", bxPROP_HIDDEN | bxPROP_COLUMN);
    EXPECT_EQ(named.GetName(), "ip");
    EXPECT_EQ(named.GetXmlName(), "IP_Address");
    EXPECT_TRUE(named.IsHidden());
    EXPECT_TRUE(named.IsColumn());
    EXPECT_FALSE(named.IsUnique());
    EXPECT_TRUE(named.IsChanged()) << "a new property counts as changed";
    named.SetLabel("Other Label");
    EXPECT_EQ(named.GetXmlName(), "IP_Address") << "SetLabel keeps the XML name";

    // Each space becomes an underscore, and &, ', <, >, quotes and parentheses are dropped, so "A
    // & B's <x>" gives A__Bs_x. An empty text yields the current XML name.
    EXPECT_EQ(named.MakeXmlName("A & B's <x>"), "A__Bs_x");
    EXPECT_EQ(named.MakeXmlName("Port (\"1\")"), "Port_1");
    EXPECT_EQ(named.MakeXmlName(wxString()), "IP_Address");
}

TEST(Property, SplitTrimsPiecesUntilNothingIsLeft)
{
    // Pieces are trimmed and an empty middle piece is kept. An empty text after the last separator
    // is not kept, and an empty input gives no pieces.
    const std::vector<std::pair<wxString, std::vector<wxString>>> cases = {
        {" a , b,c ", {"a", "b", "c"}}, {"a,,b", {"a", "", "b"}}, {"a, ", {"a"}}, {"", {}}, {"single", {"single"}},
    };
    for (const auto& [text, expected] : cases)
    {
        SCOPED_TRACE(text);
        const wxArrayString pieces = bxProperty::Split(text, ',');
        EXPECT_EQ(std::vector<wxString>(pieces.begin(), pieces.end()), expected);
    }
}

TEST(Property, ChangeConfirmationQuestion)
{
    bxStringProperty name(nullptr, "Name", wxPG_LABEL, bxPROP_CONFIRM, "A");
    wxStringProperty row("Name", "Name", "B");
    // The default question is built from the label and the old and new values; SetConfirmText
    // replaces it entirely.
    EXPECT_EQ(name.GetChangeConfirmation(&row), "Are you sure you want to change the Name from 'A' to 'B'?");
    name.SetConfirmText("Really?");
    EXPECT_EQ(name.GetChangeConfirmation(&row), "Really?");
}

TEST(Property, KindsAreCreatableByClassName)
{
    for (const char* name : {"bxBoolProperty", "bxStringProperty", "bxIntProperty", "bxUIntProperty", "bxEnumProperty",
                             "bxEditEnumProperty", "bxCategoryProperty", "bxObjectWithProperties"})
    {
        SCOPED_TRACE(name);
        // Each kind is registered with wx dynamic class info, so wxCreateDynamicObject builds it
        // from its class name; the caller owns the result.
        std::unique_ptr<wxObject> object(wxCreateDynamicObject(name));
        ASSERT_TRUE(object);
        EXPECT_EQ(wxString(object->GetClassInfo()->GetClassName()), name);
        EXPECT_TRUE(object->IsKindOf(wxCLASSINFO(bxObject)));
    }
    // bxBoolProperty's first base is bxObject itself, while bxObjectWithProperties sits on
    // bxObjectWithReference.
    EXPECT_EQ(wxString(wxCLASSINFO(bxBoolProperty)->GetBaseClassName1()), "bxObject");
    EXPECT_EQ(wxString(wxCLASSINFO(bxObjectWithProperties)->GetBaseClassName1()), "bxObjectWithReference");
}

// Made by class name, an editable enumeration has no choices yet: it holds the plain
// number 0, not a choice, and saves it.
TEST(Property, DefaultEditEnumHoldsANumberNotAChoice)
{
    std::unique_ptr<wxObject> made(wxCreateDynamicObject("bxEditEnumProperty"));
    bxEditEnumProperty plain;
    for (bxEditEnumProperty* p : {static_cast<bxEditEnumProperty*>(made.get()), &plain})
    {
        // The qualified call reaches the base Init, which sets only the label and name and leaves
        // value and choices at their defaults. The dynamically made object and the directly
        // constructed one are checked the same way.
        p->bxProperty::Init(nullptr, "X");
        EXPECT_EQ(p->GetIndex(), -1);
        EXPECT_EQ(p->GetValue(), 0);
        EXPECT_EQ(p->GetValueAsString(0), "0");
        wxXmlNode element(wxXML_ELEMENT_NODE, "E");
        p->SaveToXml(&element);
        EXPECT_EQ(element.GetAttribute("X"), "0");
    }
}

namespace {
#ifdef _WIN32
// Windows has no localedef, but its German locale writes the same decimal comma and
// dot grouping.
class CommaLocale
{
public:
    // Active when the German locale could be set.
    bool Active() const { return m_German.Ok(); }

private:
    dxGermanLocale m_German;
};
#else
// Switches the process to a locale with a decimal comma and dot grouping, compiled into a
// temporary folder from tests/properties/comma_numeric.def; restores everything after.
class CommaLocale
{
public:
    CommaLocale()
    {
        wxString root;
        if (!wxGetEnv("KOBLI_TEST_DATA", &root))
            root = "tests";
        // localedef compiles the definition into the temporary folder, and -c makes it write the
        // locale despite warnings. Output and errors are collected but ignored; success is judged
        // only by whether setlocale accepts the result below.
        wxArrayString output, errors;
        // Exit code 1 only reports the categories the definition leaves out.
        wxExecute(wxString::Format("localedef -c -i \"%s/properties/comma_numeric.def\" -f UTF-8 \"%s\"", root,
                                   m_Dir.File("xx_XX.utf8")),
                  output, errors, wxEXEC_BLOCK);
        // LOCPATH points glibc's locale lookup at the temporary folder; its old value, or its
        // absence, is remembered for the destructor.
        m_HadLocPath = wxGetEnv("LOCPATH", &m_LocPath);
        wxSetEnv("LOCPATH", m_Dir.Path());
        // Passing null only queries the locale, and the returned text may be overwritten by the
        // next call, so it is copied into a string before the switch.
        const char* previous = std::setlocale(LC_ALL, nullptr);
        m_Previous = previous ? previous : "C";
        // Active only if the compiled locale could actually be selected.
        m_Active = std::setlocale(LC_ALL, "xx_XX.UTF-8") != nullptr;
    }
    ~CommaLocale()
    {
        // The locale is restored before LOCPATH, and m_Dir, destroyed after this body, keeps the
        // compiled files until then.
        std::setlocale(LC_ALL, m_Previous.c_str());
        if (m_HadLocPath)
            wxSetEnv("LOCPATH", m_LocPath);
        else
            wxUnsetEnv("LOCPATH");
    }
    bool Active() const { return m_Active; }

private:
    dxTempDir m_Dir;
    std::string m_Previous;
    wxString m_LocPath;
    bool m_HadLocPath = false;
    bool m_Active = false;
};
#endif
}  // namespace

TEST(Property, NumberTextsIgnoreTheUsersLocale)
{
    // The test skips rather than fails where no comma locale can be built.
    CommaLocale comma;
    if (!comma.Active())
        GTEST_SKIP() << "no locale with a decimal comma could be set up";
    // The locale does change the C library's own texts...
    char plain[32];
    std::snprintf(plain, sizeof plain, "%f", 1.5);
    // Confirms the locale is live: the C library now writes a decimal comma.
    ASSERT_STREQ(plain, "1,500000");
    // ...but never the framework's.
    EXPECT_EQ(bxFormatDouble(1.5, 6), "1.500000");
    EXPECT_EQ(bxFormatDouble(-0.25, 2), "-0.25");
    EXPECT_EQ(bxFormatInt(-1234567), "-1234567");
    EXPECT_EQ(bxFormatUInt(4000000000u), "4000000000");
    double value = 0;
    EXPECT_TRUE(bxParseDouble("2.25", &value));
    EXPECT_EQ(value, 2.25);
    EXPECT_FALSE(bxParseDouble("2,25", &value));
    EXPECT_EQ(bxVariantToDouble(Text("0.5")), 0.5);

    bxUIntProperty number(nullptr, "N", wxPG_LABEL, 0, 4000000000u);
    EXPECT_EQ(number.GetValueAsString(0), "4000000000");
    // The saved text treats the unsigned value as signed 32-bit, 4000000000 - 4294967296 =
    // -294967296, while the display text stays unsigned.
    EXPECT_EQ(Saved(number), "-294967296");
    bxIntProperty negative(nullptr, "I", wxPG_LABEL, 0, -1234567);
    EXPECT_EQ(Saved(negative), "-1234567");
}

TEST(Property, NumberReadingRules)
{
    // The leading integer skips leading spaces, takes one sign only when digits follow it
    // directly, and stops at the first other character. No digits gives 0, and overflow clamps to
    // LLONG_MAX or LLONG_MIN.
    const std::vector<std::pair<wxString, long long>> leading = {
        {"12abc", 12},
        {"  -7x", -7},
        {"+3", 3},
        {"", 0},
        {"abc", 0},
        {"- 5", 0},
        {"99999999999999999999999", LLONG_MAX},
        {"-99999999999999999999999", LLONG_MIN},
    };
    for (const auto& [text, expected] : leading)
        EXPECT_EQ(bxParseLeadingInteger(text), expected) << text;

    double value = -1;
    // bxParseDouble needs the whole text, apart from surrounding spaces, to be a number, and
    // accepts only a dot as the decimal mark.
    for (const char* bad : {"", "1.5x", "x", "1,5"})
        EXPECT_FALSE(bxParseDouble(bad, &value)) << bad;
    EXPECT_EQ(value, -1) << "a failed read leaves the value alone";
    EXPECT_TRUE(bxParseDouble(" 1e3 ", &value));
    EXPECT_EQ(value, 1000);

    // 2.9 becomes 2, true counts as 1 and a null variant as 0; a text that is not wholly a number
    // gives 0.0.
    EXPECT_EQ(bxVariantToInteger(wxVariant(2.9)), 2);
    EXPECT_EQ(bxVariantToInteger(wxVariant(true)), 1);
    EXPECT_EQ(bxVariantToInteger(wxVariant()), 0);
    EXPECT_EQ(bxVariantToDouble(Text("2.5")), 2.5);
    EXPECT_EQ(bxVariantToDouble(Text("2.5x")), 0.0);

    bxStringProperty multi(nullptr, "M");
    // With an edit index set, ParseNumber accepts two numbers joined by a slash ("10/2" gives 16)
    // and fails when the second is missing.
    multi.SetEditIndex(3);
    EXPECT_TRUE(multi.ParseNumber("10/2", &value));
    EXPECT_EQ(value, 16);
    EXPECT_FALSE(multi.ParseNumber("10/", &value));
}

// ---- changed marks -------------------------------------------------------------------

TEST(PropertyKinds, ChangedMarkFollowsEffectiveChangesOnly)
{
    // Each case builds a property holding a value, sets that same value again through a typed
    // setter or a text variant, then sets a different one.
    struct Case
    {
        const char* what;
        std::function<bxProperty*()> make;        // a property holding some value
        std::function<void(bxProperty&)> same;    // sets the value it already has
        std::function<void(bxProperty&)> change;  // sets another value
    };
    const std::vector<Case> cases = {
        {"bool", [] { return new bxBoolProperty(nullptr, "B", wxPG_LABEL, 0, true); },
         [](bxProperty& p) { static_cast<bxBoolProperty&>(p).SetValue(true); },
         [](bxProperty& p) { static_cast<bxBoolProperty&>(p).SetValue(false); }},
        {"bool variant", [] { return new bxBoolProperty(nullptr, "B", wxPG_LABEL, 0, true); },
         [](bxProperty& p) { p.SetValue(Text("True"), 0); }, [](bxProperty& p) { p.SetValue(Text("0"), 0); }},
        {"string", [] { return new bxStringProperty(nullptr, "S", wxPG_LABEL, 0, "abc"); },
         [](bxProperty& p) { static_cast<bxStringProperty&>(p).SetValue("abc"); },
         [](bxProperty& p) { p.SetValue(Text("abd"), 0); }},
        {"int", [] { return new bxIntProperty(nullptr, "I", wxPG_LABEL, 0, 5); },
         [](bxProperty& p) { p.SetValue(Text("5"), 0); },
         [](bxProperty& p) { static_cast<bxIntProperty&>(p).SetValue(-5); }},
        {"uint", [] { return new bxUIntProperty(nullptr, "U", wxPG_LABEL, 0, 5); },
         [](bxProperty& p) { static_cast<bxUIntProperty&>(p).SetValue(5u); },
         [](bxProperty& p) { static_cast<bxUIntProperty&>(p).SetValue(0u); }},
        {"enum", [] { return new bxEnumProperty(nullptr, "E", UniverseTypes(), wxPG_LABEL, 0, 1); },
         [](bxProperty& p) { static_cast<bxEnumProperty&>(p).SetValue(1); },
         [](bxProperty& p) { static_cast<bxEnumProperty&>(p).SetValue(2); }},
        {"edit enum", [] { return new bxEditEnumProperty(nullptr, "X", UniverseTypes(), wxPG_LABEL, 0, 1); },
         [](bxProperty& p) { static_cast<bxEditEnumProperty&>(p).SetValue(1); },
         [](bxProperty& p) { p.SetValue(Text("2"), 0); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<bxProperty> p(c.make());
        // The mark is cleared first because a new property starts out changed.
        p->SetChanged(false);
        const wxString before = p->GetValueAsString(0);
        c.same(*p);
        // Setting the value already held must leave the mark clear and the text unchanged; only a
        // real change sets the mark.
        EXPECT_FALSE(p->IsChanged());
        EXPECT_EQ(p->GetValueAsString(0), before);
        c.change(*p);
        EXPECT_TRUE(p->IsChanged());
        EXPECT_NE(p->GetValueAsString(0), before);

        // Undo copies put the value back without marking it.
        const wxString changed = p->GetValueAsString(0);
        // CloneValue returns an opaque copy that must go back to the same property's DeleteValue.
        // RestoreValue writes it back without touching the mark.
        void* copy = p->CloneValue();
        ASSERT_NE(copy, nullptr);
        c.same(*p);  // back to the first value
        EXPECT_EQ(p->GetValueAsString(0), before);
        p->SetChanged(false);
        p->RestoreValue(copy);
        p->DeleteValue(copy);
        EXPECT_EQ(p->GetValueAsString(0), changed);
        EXPECT_FALSE(p->IsChanged());
    }
}

TEST(PropertyKinds, GridSettersAndMaxLengthLeaveTheMarkAlone)
{
    bxStringProperty text(nullptr, "S", wxPG_LABEL, 0, "abcdef");
    text.SetChanged(false);
    // Shrinking the cap cuts the held text at once, without marking it.
    text.SetMaxLength(4);
    EXPECT_EQ(text.GetValue(), "abcd");
    wxStringProperty textRow("S", "S", "longer text");
    // The row's "longer text" is cut to four characters on the way in, and the call returns false.
    EXPECT_FALSE(text.SetValueFromGrid(&textRow, nullptr));
    EXPECT_EQ(text.GetValue(), "long");

    bxBoolProperty flag(nullptr, "B");
    flag.SetChanged(false);
    wxBoolProperty boolRow("B", "B", true);
    EXPECT_FALSE(flag.SetValueFromGrid(&boolRow, nullptr));
    EXPECT_TRUE(flag.GetValue());

    bxIntProperty number(nullptr, "I");
    number.SetLimits(1, 16);
    number.SetChanged(false);
    wxIntProperty intRow("I", "I", 17);
    // 17 is above the limit 16, so the value rolls over to 1 and the call returns true, since the
    // row no longer matches. A row already showing 1 returns false.
    EXPECT_TRUE(number.SetValueFromGrid(&intRow, nullptr)) << "the row shows 17, the value rolled over";
    EXPECT_EQ(number.GetValue(), 1);
    intRow.SetValue(wxVariant(1L));
    EXPECT_FALSE(number.SetValueFromGrid(&intRow, nullptr));

    bxUIntProperty unsignedNumber(nullptr, "U");
    unsignedNumber.SetChanged(false);
    wxUIntProperty uintRow("U", "U", 9ul);
    EXPECT_FALSE(unsignedNumber.SetValueFromGrid(&uintRow, nullptr));
    EXPECT_EQ(unsignedNumber.GetValue(), 9u);

    // None of these grid setters sets the changed mark.
    for (bxProperty* p : std::initializer_list<bxProperty*>{&text, &flag, &number, &unsignedNumber})
        EXPECT_FALSE(p->IsChanged()) << p->GetLabel();
}

// ---- boolean and string ----------------------------------------------------------------

TEST(PropertyKinds, BooleanTexts)
{
    // The exact texts True and yes read as true, as do texts with a nonzero leading integer such
    // as 1 and 12abc. TRUE reads as false, so case matters, and an empty or absent attribute gives
    // false.
    const std::vector<std::pair<const char*, bool>> reads = {
        {"True", true}, {"False", false}, {"yes", true},   {"no", false}, {"TRUE", false},
        {"1", true},    {"0", false},     {"12abc", true}, {"", false},   {nullptr, false},
    };
    for (const auto& [attribute, expected] : reads)
    {
        SCOPED_TRACE(attribute ? attribute : "(absent)");
        // Each read starts from the opposite value, so a read that changed nothing would fail.
        bxBoolProperty flag(nullptr, "DHCP Server Enabled", wxPG_LABEL, 0, !expected);
        LoadAttribute(flag, attribute);
        EXPECT_EQ(flag.GetValue(), expected);
    }
    bxBoolProperty flag(nullptr, "DHCP Server Enabled", wxPG_LABEL, 0, true);
    EXPECT_EQ(flag.GetXmlName(), "DHCP_Server_Enabled");
    // XML uses True and False, the zero-argument text uses yes and no, and the default argument
    // gives Yes and No.
    EXPECT_EQ(Saved(flag), "True");
    EXPECT_EQ(flag.GetValueAsString(0), "yes");
    EXPECT_EQ(flag.GetValueAsString(), "Yes");
    flag.SetValue(false);
    EXPECT_EQ(Saved(flag), "False");
    EXPECT_EQ(flag.GetValueAsString(0), "no");
    EXPECT_EQ(flag.GetValueAsString(), "No");
}

TEST(PropertyKinds, StringMaxLengthCutsAfterDecidingTheMark)
{
    bxStringProperty name(nullptr, "Name", wxPG_LABEL, 0, "My Kobli");
    name.SetMaxLength(16);
    name.SetChanged(false);
    // The mark is decided on the full 20-character text, which differs from the held one, before
    // it is cut to 16.
    name.SetValue("ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(name.GetValue(), "ABCDEFGHIJKLMNOP");
    EXPECT_TRUE(name.IsChanged());
    name.SetChanged(false);
    // This text equals the held text after cutting, so the mark stays clear.
    name.SetValue("ABCDEFGHIJKLMNOP");
    EXPECT_FALSE(name.IsChanged());
    // An absent attribute empties the text; the XML text is the text itself.
    name.SetMaxLength(-1);
    LoadAttribute(name, nullptr);
    EXPECT_EQ(name.GetValue(), "");
    name.SetValue("a \"quoted\" <text> & more");
    // The attribute holds the raw text; escaping is left to the XML writer.
    EXPECT_EQ(Saved(name), "a \"quoted\" <text> & more");
}

TEST(PropertyKinds, StringCompareOrdersNumbersFirstThenTextThisFirstIsMinusOne)
{
    struct Case
    {
        const char* a;
        const char* b;
        int expected;
    };
    // Numeric texts come before other text and compare as numbers, so "2.5" equals "2.50" and "10"
    // follows "9". Among texts, "item2" precedes "item10" yet "item10" precedes "item1b", and a
    // prefix precedes the longer text.
    for (const Case& c :
         {Case{"10", "9", 1}, Case{"9", "10", -1}, Case{"2.5", "2.50", 0}, Case{"10", "abc", -1}, Case{"abc", "10", 1},
          Case{"abc", "abc", 0}, Case{"abc", "abd", -1}, Case{"abd", "abc", 1}, Case{"item2", "item10", -1},
          Case{"item10", "item2", 1}, Case{"item10", "item1b", -1}, Case{"ab", "abc", -1}, Case{"abc", "ab", 1}})
    {
        bxStringProperty a(nullptr, "A", wxPG_LABEL, 0, c.a), b(nullptr, "B", wxPG_LABEL, 0, c.b);
        EXPECT_EQ(a.Compare(&b), c.expected) << c.a << " vs " << c.b;
    }
}

TEST(PropertyKinds, StringLines)
{
    // The C++ literal holds backslash-n pairs, not newlines. A multi-line property splits on them
    // and drops the final empty piece while keeping the empty one in the middle.
    bxStringProperty text(nullptr, "T", wxPG_LABEL, 0, "one\\ntwo\\n\\nfour\\n");
    EXPECT_EQ(text.GetLines().size(), 1u) << "a one-line property is one line";
    text.SetMultiLine(true);
    const wxArrayString lines = text.GetLines();
    EXPECT_EQ(std::vector<wxString>(lines.begin(), lines.end()), (std::vector<wxString>{"one", "two", "", "four"}));
}

// ---- integers ------------------------------------------------------------------------------

TEST(PropertyKinds, RangeRollsOverToTheOppositeLimit)
{
    struct Case
    {
        int held;
        int given;
        int stored;
    };
    // With limits 1..16, a value above 16 becomes 1 and one below 1 becomes 16, whatever was held
    // before. Values in range, including the limits, are kept.
    for (const Case& c :
         {Case{16, 17, 1}, Case{1, 0, 16}, Case{5, 100, 1}, Case{5, -3, 16}, Case{5, 9, 9}, Case{16, 16, 16}})
    {
        bxIntProperty number(nullptr, "I", wxPG_LABEL, 0, c.held);
        number.SetLimits(1, 16);
        number.SetValue(c.given);
        EXPECT_EQ(number.GetValue(), c.stored) << c.held << " <- " << c.given;
        bxUIntProperty unsignedNumber(nullptr, "U", wxPG_LABEL, 0, static_cast<unsigned>(c.held));
        unsignedNumber.SetLimits(1, 16);
        unsignedNumber.SetValue(static_cast<unsigned>(c.given));
        // Unsigned comparisons: -3 is a huge number, so it rolls over upwards.
        EXPECT_EQ(unsignedNumber.GetValue(), c.given < 0 ? 1u : static_cast<unsigned>(c.stored));
    }
}

TEST(PropertyKinds, UnsignedTextsAndXml)
{
    bxUIntProperty number(nullptr, "LED Address", wxPG_LABEL, 0, 4000000000u);
    EXPECT_EQ(Saved(number), "-294967296");
    EXPECT_EQ(number.GetValueAsString(0), "4000000000");
    // Loading "7" and then "-294967296" shows that the signed text reads back as 4000000000 and
    // replaces the earlier load.
    LoadAttribute(number, "7");
    LoadAttribute(number, "-294967296");
    EXPECT_EQ(number.GetValue(), 4000000000u);
    // A leading "-1" wraps to 4294967295. Missing, empty and non-numeric texts give 0, and
    // trailing letters are ignored.
    const std::vector<std::pair<const char*, unsigned>> reads = {
        {"12abc", 12}, {"", 0}, {nullptr, 0}, {" -1", 4294967295u}, {"4294967295", 4294967295u}};
    for (const auto& [attribute, expected] : reads)
    {
        number.SetValue(99u);
        LoadAttribute(number, attribute);
        EXPECT_EQ(number.GetValue(), expected) << (attribute ? attribute : "(absent)");
    }
    number.SetValue(42u);
    // The hex pair shows the low byte as two hex digits split by a dash: 42 is 0x2A, giving 2-A,
    // and 0x1F5 has low byte 0xF5, giving F-5.
    EXPECT_EQ(number.GetValueAsHexPair(), "2-A");
    number.SetValue(0x1F5u);
    EXPECT_EQ(number.GetValueAsHexPair(), "F-5");

    bxIntProperty signedNumber(nullptr, "I", wxPG_LABEL, 0, -12);
    EXPECT_EQ(Saved(signedNumber), "-12");
    LoadAttribute(signedNumber, "12abc");
    EXPECT_EQ(signedNumber.GetValue(), 12);
}

TEST(PropertyKinds, UnsignedGridRowWithOffsetAndAutoIncrement)
{
    bxUIntProperty first(nullptr, "U", wxPG_LABEL, bxPROP_INCREMENT, 3),
        second(nullptr, "U", wxPG_LABEL, bxPROP_INCREMENT, 3), third(nullptr, "U", wxPG_LABEL, bxPROP_INCREMENT, 3);
    wxUIntProperty row("U", "U", 10ul);
    // With no previous property, the row's 10 is taken as is. With bxPROP_INCREMENT and a previous
    // property, each takes the previous value plus 1 and returns true, since its value no longer
    // matches the row.
    EXPECT_FALSE(first.SetValueFromGrid(&row, nullptr));
    EXPECT_TRUE(second.SetValueFromGrid(&row, &first));
    EXPECT_TRUE(third.SetValueFromGrid(&row, &second));
    EXPECT_EQ(first.GetValue(), 10u);
    EXPECT_EQ(second.GetValue(), 11u);
    EXPECT_EQ(third.GetValue(), 12u);

    // The row shows value + offset and the offset comes off what the user enters.
    bxUIntProperty shifted(nullptr, "S", wxPG_LABEL, 0, 5);
    shifted.SetOffset(1);
    shifted.SetBase(16);
    // With a null grid the row is only created, not added, so the caller owns it; it shows 5 + 1 =
    // 6 in base 16.
    std::unique_ptr<wxPGProperty> shown(shifted.AddPropertyToPropertyGrid(nullptr));
    EXPECT_EQ(bxVariantToInteger(shown->GetValue()), 6);
    EXPECT_EQ(shown->GetAttribute("Base").GetLong(), 16);
    shifted.MergeIntoGridProperty(shown.get());
    EXPECT_FALSE(shown->IsValueUnspecified()) << "the same value, shown with its offset";
    wxUIntProperty entered("S", "S", 20ul);
    // The entered 20 minus the offset 1 stores 19; GetGridVariant adds the offset back.
    EXPECT_FALSE(shifted.SetValueFromGrid(&entered, nullptr)) << "the row shows 20 already";
    EXPECT_EQ(shifted.GetValue(), 19u);
    EXPECT_EQ(bxVariantToInteger(shifted.GetGridVariant()), 20);
}

TEST(PropertyKinds, UniqueCheckWalksThePool)
{
    struct Holder : bxObjectWithProperties
    {
        bxIntProperty id;
        explicit Holder(int value)
        {
            id.Init(this, "Id", wxPG_LABEL, 0, value);
            id.SetLimits(1, 3);
            AddProperty(&id);
        }
    };
    Holder mine(2), two(2), three(3);
    bxPool pool(10);
    for (Holder* h : {&mine, &two, &three})
        pool.Add(h, false);
    mine.id.SetPool(&pool.GetMembers());
    // The limits are 1..3 and the other members hold 2 and 3. Going upwards, 2 and 3 are taken, so
    // the check rolls over to 1; going downwards from 3 likewise reaches 1, and a free 1 is
    // returned as is.
    EXPECT_EQ(mine.id.UniqueCheck(2, true), 1);
    EXPECT_EQ(mine.id.UniqueCheck(3, false), 1);
    EXPECT_EQ(mine.id.UniqueCheck(1, true), 1);

    // Every value taken: the candidate comes back.
    Holder one(1);
    pool.Add(&one, false);
    // Once every value in the range is held, UniqueCheck gives the candidate back unchanged.
    EXPECT_EQ(mine.id.UniqueCheck(2, true), 2);

    // The flag makes every setter apply it.
    pool.Remove(&one, false);
    mine.id.SetFlags(bxPROP_UNIQUE);
    mine.id.SetValue(3);
    EXPECT_EQ(mine.id.GetValue(), 1) << "3 is taken, upwards rolls over to the free 1";

    bxUIntProperty unsignedId(&mine, "Id", wxPG_LABEL, bxPROP_UNIQUE, 0);
    // dxExpectAsserts collects the assertion raised when a unique property has no pool instead of
    // letting it fail the test; the value is still stored.
    dxExpectAsserts asserts;
    unsignedId.SetValue(7u);
    EXPECT_EQ(unsignedId.GetValue(), 7u) << "without a pool the value stays";
    EXPECT_TRUE(asserts.Contains("m_Pool"));
}

// ---- enumerations ----------------------------------------------------------------------------

TEST(PropertyKinds, EnumerationReadsValuesAndFallsBackToTheFirstChoice)
{
    bxObjectWithProperties owner;
    bxEnumProperty type(&owner, "Universe Type", UniverseTypes(), wxPG_LABEL, 0, 1);
    // GetText gives the label of the held value. XML and the zero-argument text hold the number,
    // and the default argument gives the label.
    EXPECT_EQ(type.GetText(), "sACN");
    EXPECT_EQ(Saved(type), "1");
    EXPECT_EQ(type.GetValueAsString(0), "1");
    EXPECT_EQ(type.GetValueAsString(), "sACN");

    // Unknown values and empty or absent attributes fall to the first choice's value 0, and "1.9"
    // reads as its leading integer 1. Each read also updates the choice index.
    const std::vector<std::pair<const char*, int>> reads = {{"2", 2}, {"7", 0}, {"", 0}, {nullptr, 0}, {"1.9", 1}};
    for (const auto& [attribute, expected] : reads)
    {
        SCOPED_TRACE(attribute ? attribute : "(absent)");
        type.SetValue(1);
        LoadAttribute(type, attribute);
        EXPECT_EQ(type.GetValue(), expected);
        EXPECT_EQ(type.GetChoiceIndex(), expected);
        EXPECT_EQ(type.GetText(), UniverseTypes().GetLabel(static_cast<unsigned>(expected)));
    }

    type.SetValue(2);
    // The typed setter stores 7 unchecked, and GetText shows "?" for a value with no choice.
    type.SetValue(7);
    EXPECT_EQ(type.GetValue(), 7);
    EXPECT_EQ(type.GetText(), "?");
    EXPECT_EQ(type.GetChoiceIndex(), 1) << "the typed setter leaves the index as last resolved";

    bxEnumProperty orphan(nullptr, "T", UniverseTypes(), wxPG_LABEL, 0, 1);
    // The variant setter does nothing when the property has no owner, so the value stays 1.
    orphan.SetValue(Text("2"), 0);
    EXPECT_EQ(orphan.GetValue(), 1) << "without an owner a variant changes nothing";

    // The choices are a copy: changing the caller's list later does not reach them.
    wxPGChoices choices = UniverseTypes();
    bxEnumProperty copy(&owner, "T", choices);
    choices.Add("Extra", 3);
    EXPECT_EQ(copy.GetChoices().GetCount(), 3u);
}

TEST(PropertyKinds, EditableEnumerationTypedNumbersAndMessages)
{
    bxEditEnumProperty universe(nullptr, "U", UniverseTypes(), wxPG_LABEL, 0, 1);
    EXPECT_EQ(universe.GetText(), "sACN");
    universe.SetLimits(1, 512);
    // Clears the recorded dialogs so the counts below start at zero.
    dxDialogs().Reset();

    // 600 is outside 1..512, so a message box is shown and the held value 1 is kept.
    universe.SetValue(Text("600"), 0);
    EXPECT_EQ(universe.GetValue(), 1);
    ASSERT_EQ(dxDialogs().seen.size(), 1u);
    EXPECT_EQ(dxDialogs().seen[0].message, "Please fill in a number between 1 and 512");
    EXPECT_EQ(dxDialogs().seen[0].title, "Message");

    universe.SetChanged(false);
    // A typed number that matches no choice is stored as is, with index -1 and the number as its
    // text.
    universe.SetValue(Text("40"), 0);
    EXPECT_EQ(universe.GetValue(), 40);
    EXPECT_EQ(universe.GetIndex(), -1);
    EXPECT_EQ(universe.GetText(), "40");
    EXPECT_TRUE(universe.IsChanged());
    EXPECT_EQ(Saved(universe), "40");

    universe.SetValue(Text("not a number"), 0);
    EXPECT_EQ(universe.GetValue(), 40) << "not the choice of value 0";
    universe.SetValue(Text("sACN"), 0);
    EXPECT_EQ(universe.GetValue(), 1) << "a label picked from the drop-down selects its choice";

    // A text equal to a choice's value selects that choice, so its label becomes the text.
    universe.SetValue(Text("2"), 0);
    EXPECT_EQ(universe.GetText(), "Shownet");
    EXPECT_EQ(Saved(universe), "2");

    // The value is out of range again, but the typed setter's message says "value" where the
    // variant setter's says "number"; the value stays 2.
    universe.SetValue(0);  // the typed setter has its own message
    ASSERT_EQ(dxDialogs().seen.size(), 2u);
    EXPECT_EQ(dxDialogs().seen[1].message, "Please fill in a value between 1 and 512");
    EXPECT_EQ(universe.GetValue(), 2);
    universe.SetText("100");
    EXPECT_EQ(universe.GetValue(), 100);
    EXPECT_EQ(universe.GetText(), "100");

    // An index past the choices asserts and leaves a safe state instead of reading past them.
    dxExpectAsserts asserts;
    // A starting value of 5, past the three choices, triggers the assertion; the property ends
    // with index -1 and saves 0.
    bxEditEnumProperty bad(nullptr, "B", UniverseTypes(), wxPG_LABEL, 0, 5);
    EXPECT_TRUE(asserts.Contains("m_Choices.GetCount()"));
    EXPECT_EQ(bad.GetIndex(), -1);
    EXPECT_EQ(Saved(bad), "0");
}

// ---- category, grid rows ------------------------------------------------------------------

TEST(PropertyKinds, CategoryRowsAndExpansion)
{
    bxCategoryProperty port(nullptr, "Port 1");
    EXPECT_EQ(port.GetName(), "Port 1");
    EXPECT_TRUE(port.IsCategory());
    // A category writes no XML attribute.
    EXPECT_EQ(Saved(port), "<absent>");
    // With a null grid the row is returned unattached and owned by the caller; it starts expanded.
    std::unique_ptr<wxPGProperty> row(port.AddPropertyToPropertyGrid(nullptr));
    EXPECT_TRUE(row->IsCategory());
    EXPECT_EQ(row->GetName(), "Port 1");
    EXPECT_FALSE(row->HasFlag(wxPG_PROP_COLLAPSED));
    // Collapsing the category affects rows made afterwards, which carry wxPG_PROP_COLLAPSED.
    port.SetExpanded(false, "Port 1");
    EXPECT_FALSE(port.IsCategoryExpanded());
    row.reset(port.AddPropertyToPropertyGrid(nullptr));
    EXPECT_TRUE(row->HasFlag(wxPG_PROP_COLLAPSED));
}

TEST(PropertyKinds, MergingRowsOfSeveralObjects)
{
    struct Case
    {
        const char* what;
        std::function<bxProperty*(int)> make;  // the property holding value 0 or 1
    };
    const std::vector<Case> cases = {
        {"bool", [](int v) { return new bxBoolProperty(nullptr, "B", wxPG_LABEL, 0, v != 0); }},
        {"string", [](int v) { return new bxStringProperty(nullptr, "S", wxPG_LABEL, 0, v ? "one" : "zero"); }},
        {"int", [](int v) { return new bxIntProperty(nullptr, "I", wxPG_LABEL, 0, v); }},
        {"uint", [](int v) { return new bxUIntProperty(nullptr, "U", wxPG_LABEL, 0, static_cast<unsigned>(v)); }},
        {"enum", [](int v) { return new bxEnumProperty(nullptr, "E", UniverseTypes(), wxPG_LABEL, 0, v); }},
        {"edit enum", [](int v) { return new bxEditEnumProperty(nullptr, "X", UniverseTypes(), wxPG_LABEL, 0, v); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Two properties holding 0 and one holding 1 let the row be merged first with an equal
        // value and then with a different one.
        std::unique_ptr<bxProperty> zero(c.make(0)), alsoZero(c.make(0)), one(c.make(1));
        std::unique_ptr<wxPGProperty> row(zero->AddPropertyToPropertyGrid(nullptr));
        alsoZero->MergeIntoGridProperty(row.get());
        EXPECT_FALSE(row->IsValueUnspecified()) << "equal values keep the row";
        one->MergeIntoGridProperty(row.get());
        EXPECT_TRUE(row->IsValueUnspecified()) << "different values blank it";
        zero->MergeIntoGridProperty(row.get());
        EXPECT_TRUE(row->IsValueUnspecified()) << "and it stays blank";
    }
}

TEST(LabelList, InternKeepsOneCopyPerText)
{
    // Equal texts, however they are built, share one stored copy, so the returned pointers can be
    // compared directly; different texts get different pointers.
    const wxString* first = bxInternLabel("Universe ID");
    EXPECT_EQ(bxInternLabel(wxString("Universe") + " ID"), first);
    EXPECT_NE(bxInternLabel("Mode"), first);
    EXPECT_EQ(*first, "Universe ID");
}
