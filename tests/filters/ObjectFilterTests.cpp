// The filter grammar: tokenizer, conditions, and whole expressions over a small object set.
#include "PropertyGridBaseClasses/ObjectFilter.h"
#include "tests/filters/FilterTestObjects.h"
#include "tests/support/GermanLocale.h"

#include <gtest/gtest.h>

namespace {

wxString Joined(const wxArrayString& tokens)
{
    wxString text;
    for (size_t i = 0; i < tokens.size(); ++i)
        text += (i ? wxT("|") : wxT("")) + wxString(wxT("[")) + tokens[i] + wxT("]");
    return text;
}

TEST(SplitEscaped, CutsAtUnescapedSeparatorsAndTrims)
{
    struct Case
    {
        const char* text;
        char separator;
        const char* tokens;
    };
    const Case cases[] = {
        {"", ',', ""},
        {"a", ',', "[a]"},
        {"a,", ',', "[a]"},  // a separator at the end adds nothing
        {",a", ',', "[]|[a]"},
        {"a,,b", ',', "[a]|[]|[b]"},  // two in a row give an empty token
        {" a , b ", ',', "[a]|[b]"},
        {"a\\,b", ',', "[a,b]"},
        {"a\\,", ',', "[a,]"},  // pending text at the end is the last token
        {"a\\,\\,b,c", ',', "[a,,b]|[c]"},
        {"a\\+b", ',', "[a\\+b]"},  // only a backslash before this level's separator
        {"a\\+b+c", '+', "[a+b]|[c]"},
        {"x\\", ',', "[x\\]"},  // a backslash at the very end is plain text
        {",", ',', "[]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Joined(bxObjectFilter::SplitEscaped(wxString(c.text), wxChar(c.separator))), wxString(c.tokens))
            << "text: " << c.text;
}

TEST(ParseConditions, FirstOperatorOfTheTestOrderWins)
{
    struct Case
    {
        const char* token;
        const char* name;
        int op;
        const char* value;
    };
    const Case cases[] = {
        {"lamp", "", bxFILTER_CONTAINS, "lamp"},
        {"Name=lamp", "Name", bxFILTER_CONTAINS, "lamp"},
        {"Name==lamp", "Name", bxFILTER_EQUAL, "lamp"},
        {"Name!=lamp", "Name", bxFILTER_NOT_EQUAL, "lamp"},
        {"Level<5", "Level", bxFILTER_LESS, "5"},
        {"Level>5", "Level", bxFILTER_GREATER, "5"},
        {"a<=5", "a<", bxFILTER_CONTAINS, "5"},    // "=" is tested before "<"
        {"a!=b==c", "a!=b", bxFILTER_EQUAL, "c"},  // "==" before "!="
        {"x<y>z", "x", bxFILTER_LESS, "y>z"},
        {"=x", "", bxFILTER_CONTAINS, "x"},
        {"Name = lamp", "Name ", bxFILTER_CONTAINS, " lamp"},  // inner blanks stay
    };
    bxObjectFilter filter(nullptr);
    for (const Case& c : cases)
    {
        ASSERT_EQ(filter.ParseConditions(wxString(c.token)), 1) << c.token;
        const bxFilterCondition& condition = filter.GetCondition(0);
        EXPECT_EQ(condition.m_Name, wxString(c.name)) << c.token;
        EXPECT_EQ(condition.m_Operator, c.op) << c.token;
        EXPECT_EQ(condition.m_Value, wxString(c.value)) << c.token;
    }
}

TEST(ParseConditions, AtMostTenAndResetBetweenBlocks)
{
    bxObjectFilter filter(nullptr);
    EXPECT_EQ(filter.ParseConditions(wxT("a+b+c+d+e+f+g+h+i+j+k")), 10);
    EXPECT_EQ(filter.GetCondition(9).m_Value, wxT("j"));
    EXPECT_EQ(filter.ParseConditions(wxT("Name==x")), 1);
    EXPECT_EQ(filter.GetConditionCount(), 1);
    // Conditions of the longer block before are cleared.
    EXPECT_TRUE(filter.GetCondition(1).m_Value.empty());
    EXPECT_EQ(filter.ParseConditions(wxString()), 0);
}

class FilterExpressions : public ::testing::Test
{
protected:
    FilterExpressions() : m_Filter(&m_Source)
    {
        m_Items.push_back(
            std::make_unique<FilterItem>(wxT("lamp post"), wxT("on"), wxT("7"), wxT("lamp"), wxT("Desk lamp")));
        m_Items.push_back(std::make_unique<FilterItem>(wxT("Lamp"), wxT("off"), wxT("3"), wxT("lamp")));
        m_Items.push_back(std::make_unique<FilterItem>(wxT("fan"), wxT("on"), wxT("n/a"), wxT("fan")));
        m_Items.push_back(std::make_unique<FilterItem>(wxT("a+b"), wxT("off"), wxT("12"), wxT("misc")));
        m_Items.push_back(std::make_unique<FilterItem>(wxT("heater"), wxT("on"), wxT("9"), wxT("misc")));
        for (auto& item : m_Items)
            m_Source.Append(item.get());
        m_Filter.AddSearchProperty(wxT("Name"), wxT("Name"));
        m_Filter.AddSearchProperty(wxT("State"), wxT("Status"));
        m_Filter.AddSearchProperty(wxT("Device"), wxT("Info.Name"));
    }

    std::vector<std::unique_ptr<FilterItem>> m_Items;
    bxObjectWithPropertiesPool m_Source;
    bxObjectFilter m_Filter;
};

TEST_F(FilterExpressions, SelectsTheExpectedObjects)
{
    struct Case
    {
        const char* expression;
        const char* names;
    };
    const Case cases[] = {
        {"", "lamp post|Lamp|fan|a+b|heater"},
        {"lamp,on", "lamp post"},                  // every block must hold
        {"lamp+on", "lamp post|Lamp|fan|heater"},  // one condition of a block suffices
        {" lamp , on ", "lamp post"},
        {"lamp,", "lamp post|Lamp"},
        {"lamp,,on", ""},                             // an empty block matches nothing
        {"zzz++x", "lamp post|Lamp|fan|a+b|heater"},  // an empty condition matches everything
        {"Name=LAMP", "lamp post|Lamp"},              // contains, without case
        {"Name==LAMP", ""},                           // exact
        {"Name==Lamp", "Lamp"},
        {"Status!=on", "Lamp|a+b"},
        {"Level>5", "lamp post|a+b|heater"},  // n/a is not a number
        {"Level<5", "Lamp"},
        {"Level>abc", ""},
        {"Level<=9", ""},  // a contains condition on "Level<"
        {"Name=a\\+b", "a+b"},
        {"Type==lamp,Status==on", "lamp post"},
        {"Nothing==x", ""},  // unknown property: empty text
        {"Nothing!=x", "lamp post|Lamp|fan|a+b|heater"},
        {"DEVICE=desk", "lamp post"},  // label found without case
        {"state==off", "Lamp|a+b"},
        {"x1+x2+x3+x4+x5+x6+x7+x8+x9+fan", "fan"},   // the tenth condition counts
        {"x1+x2+x3+x4+x5+x6+x7+x8+x9+x10+fan", ""},  // the eleventh does not
    };
    for (const Case& c : cases)
        EXPECT_EQ(NamesOf(*m_Filter.Filter(wxString(c.expression))), wxString(c.names))
            << "expression: " << c.expression;
}

// Numbers in conditions and values read the same whatever the user's locale writes.
TEST(ObjectFilter, NumericConditionsIgnoreTheDecimalCommaLocale)
{
    dxGermanLocale german;
    ASSERT_TRUE(german.Ok()) << "no German locale could be made (localedef, package locales)";
    FilterItem low(wxT("low"), wxString(), wxT("2.5"));
    FilterItem high(wxT("high"), wxString(), wxT("3.50"));
    bxObjectWithPropertiesPool source;
    source.Append(&low);
    source.Append(&high);
    bxObjectFilter filter(&source);
    struct Case
    {
        const char* expression;
        const char* names;
    };
    const Case cases[] = {
        {"Level>3", "high"},
        {"Level<3", "low"},
        {"Level>2.75", "high"},
        {"Level<3.5", "low"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NamesOf(*filter.Filter(wxString(c.expression))), wxString(c.names)) << c.expression;
}

TEST_F(FilterExpressions, BareValuesNeedSearchProperties)
{
    m_Filter.ClearSearchProperties();
    EXPECT_EQ(NamesOf(*m_Filter.Filter(wxT("lamp"))), wxString());
    EXPECT_EQ(NamesOf(*m_Filter.Filter(wxT("Name=lamp"))), wxT("lamp post|Lamp"));
}

TEST_F(FilterExpressions, FindFirstAndFilterInto)
{
    EXPECT_EQ(m_Filter.FindFirst(wxT("Status==on")), m_Items[0].get());
    EXPECT_EQ(m_Filter.FindFirst(wxT("Name==none")), nullptr);

    // The destination is not emptied: its entries are filtered together with the source.
    bxObjectWithPropertiesPool destination;
    destination.Append(m_Items[2].get());
    destination.Append(m_Items[1].get());
    m_Filter.FilterInto(destination, wxT("Type==lamp"));
    EXPECT_EQ(NamesOf(destination), wxT("Lamp|lamp post|Lamp"));
}

TEST_F(FilterExpressions, SingleObjectTests)
{
    EXPECT_TRUE(m_Filter.MatchesExpression(m_Items[0].get(), wxT("lamp,on")));
    EXPECT_FALSE(m_Filter.MatchesExpression(m_Items[1].get(), wxT("lamp,on")));
    EXPECT_TRUE(m_Filter.MatchesExpression(m_Items[1].get(), wxString()));
    EXPECT_FALSE(m_Filter.MatchesExpression(nullptr, wxString()));

    // The two halves of one block on their own: the count comes from the latest parse.
    m_Filter.ParseConditions(wxT("x1+x2+fan"));
    m_Filter.ParseConditions(wxT("Name==heater"));
    EXPECT_FALSE(m_Filter.Matches(m_Items[2].get()));
    EXPECT_TRUE(m_Filter.Matches(m_Items[4].get()));
}

TEST_F(FilterExpressions, SearchPropertiesStayPaired)
{
    m_Filter.ClearSearchProperties();
    m_Filter.AddSearchProperty(wxT("A"), wxT("Name"));
    m_Filter.AddSearchProperty(wxT("B"), wxT("Status"));
    m_Filter.AddSearchProperty(wxT("Other"), wxT("Name"));  // a name already listed is ignored
    EXPECT_EQ(m_Filter.GetSearchNames().size(), 2u);

    // Removing by name takes its own label along, whatever label the caller passes, so
    // label A keeps standing for Name.
    m_Filter.RemoveSearchProperty(wxT("A"), wxT("Status"));
    ASSERT_EQ(m_Filter.GetSearchNames().size(), 1u);
    EXPECT_EQ(m_Filter.GetSearchLabels()[0], wxT("A"));
    EXPECT_EQ(NamesOf(*m_Filter.Filter(wxT("a=heat"))), wxT("heater"));
    EXPECT_EQ(NamesOf(*m_Filter.Filter(wxT("b==off"))), wxString());

    m_Filter.RemoveSearchProperty(wxT("A"), wxT("Missing"));
    EXPECT_EQ(m_Filter.GetSearchNames().size(), 1u);
}

TEST(ObjectFilter, WithoutSourceEverythingIsEmpty)
{
    bxObjectFilter filter(nullptr);
    EXPECT_TRUE(filter.Filter(wxString())->IsEmpty());
    EXPECT_EQ(filter.FindFirst(wxString()), nullptr);
}

}  // namespace
