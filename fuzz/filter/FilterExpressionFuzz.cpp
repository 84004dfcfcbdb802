// Splits, parses and applies arbitrary filter expressions to a small object set, and
// checks that a filter result is the source objects that match, in source order.
#include "Object/SortedPool.h"
#include "PropertyGridBaseClasses/IntProperty.h"
#include "PropertyGridBaseClasses/ObjectFilter.h"
#include "PropertyGridBaseClasses/StringProperty.h"
#include "fuzz/support/FuzzInit.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

class FuzzItem : public bxObjectWithProperties
{
public:
    FuzzItem(const wxString& name, const wxString& status, const wxString& level, int count)
    {
        m_Name.Init(this, wxT("Name"), wxPG_LABEL, 0, name);
        m_Status.Init(this, wxT("Status"), wxPG_LABEL, 0, status);
        m_Level.Init(this, wxT("Level"), wxPG_LABEL, 0, level);
        m_Count.Init(this, wxT("Count"), wxPG_LABEL, 0, count);
        AddProperty(&m_Name);
        AddProperty(&m_Status);
        AddProperty(&m_Level);
        AddProperty(&m_Count);
    }
    bxStringProperty m_Name, m_Status, m_Level;
    bxIntProperty m_Count;
};

struct Set
{
    std::vector<std::unique_ptr<FuzzItem>> items;
    bxObjectWithPropertiesPool source;
    Set()
    {
        items.push_back(std::make_unique<FuzzItem>(wxT("lamp post"), wxT("on"), wxT("7"), 3));
        items.push_back(std::make_unique<FuzzItem>(wxT("Lamp"), wxT("off"), wxT("n/a"), -2));
        items.push_back(std::make_unique<FuzzItem>(wxT("a+b,c"), wxT(""), wxT("1e3"), 0));
        items.push_back(std::make_unique<FuzzItem>(wxString::FromUTF8("\xc3\xa9t\xc3\xa9"), wxT("on"), wxT("-0.5"), 9));
        for (auto& item : items)
            source.Append(item.get());
    }
};

wxString Decode(const uint8_t* data, size_t size)
{
    wxString text = wxString::FromUTF8(reinterpret_cast<const char*>(data), size);
    if (text.empty() && size > 0)
        text = wxString(reinterpret_cast<const char*>(data), wxConvISO8859_1, size);
    return text;
}

int Sign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    dxFuzzInit();
    static Set set;
    const wxString expression = Decode(data, size);

    bxObjectFilter filter(&set.source);
    filter.AddSearchProperty(wxT("Title"), wxT("Name"));
    filter.AddSearchProperty(wxT("State"), wxT("Status.x"));

    const bxObjectWithPropertiesPool& result = *filter.Filter(expression);
    // The result is the matching source objects, in source order.
    auto node = result.GetFirst();
    for (bxObjectWithProperties* object : set.source)
    {
        const bool matches = filter.MatchesExpression(object, expression);
        const bool listed = node && node->GetData() == object;
        if (matches != listed)
            std::abort();
        if (listed)
            node = node->GetNext();
    }
    if (node)
        std::abort();

    // Each block on its own, and the tokens under the sort-text order.
    const wxArrayString blocks = bxObjectFilter::SplitEscaped(expression, wxT(','));
    for (const wxString& block : blocks)
    {
        if (filter.ParseConditions(block) > bxFILTER_MAX_CONDITIONS)
            std::abort();
        for (auto& item : set.items)
            filter.Matches(item.get());
        const wxArrayString tokens = bxObjectFilter::SplitEscaped(block, wxT('+'));
        for (size_t i = 0; i + 1 < tokens.size() && i < 16; ++i)
            if (Sign(bxCompareSortText(tokens[i], tokens[i + 1])) != -Sign(bxCompareSortText(tokens[i + 1], tokens[i])))
                std::abort();
    }

    // A sorted pool keyed by the first token orders the set without trouble.
    if (!blocks.empty())
    {
        bxSortedPool pool(blocks[0] + wxT(", Name"), 10);
        for (auto& item : set.items)
            pool.AddSorted(item.get(), false, true);
        if (pool.GetCount() != static_cast<int>(set.items.size()))
            std::abort();
        pool.GetMarkers();
    }

    // Tokens as the sorted values themselves: the text order need not be transitive
    // (item2 < item10 < item1b < item2), and the pool must stay whole all the same.
    std::vector<std::unique_ptr<FuzzItem>> valued;
    for (const wxString& block : blocks)
        for (const wxString& token : bxObjectFilter::SplitEscaped(block, wxT('+')))
            if (valued.size() < 24)
                valued.push_back(
                    std::make_unique<FuzzItem>(token, wxString(), wxString(), static_cast<int>(valued.size())));
    bxSortedPool byName(wxT("Name, Count"), 100);
    for (size_t i = 0; i < valued.size(); ++i)
        byName.AddSorted(valued[i].get(), false, i % 2 == 0);
    for (size_t i = 0; i < valued.size(); i += 3)
        byName.RemoveSorted(valued[i].get());
    for (size_t i = 0; i < valued.size(); i += 3)
        byName.AddSorted(valued[i].get(), false, true);
    if (byName.GetCount() != static_cast<int>(valued.size()))
        std::abort();
    byName.GetMarkers();
    byName.Resort();
    byName.Clear(false);
    return 0;
}
