/*
 * Filters objects by parsed expressions. ApplyExpression cuts an expression into blocks at commas,
 * and ParseConditions turns each block into a Prepared record: the conditions, each value in lower
 * case and as a number, and which earlier condition reads the same property. Every object is then
 * run through MatchesBlock once per block. Matches and MatchesExpression reuse the single
 * m_Prepared for one-object tests, so parsing and matching must alternate in that order. The name
 * and label arrays of the search properties are kept at the same positions and serve nameless
 * conditions and the label lookup in GetPropertyText.
 */
#include "PropertyGridBaseClasses/ObjectFilter.h"
#include "PropertyGridBaseClasses/Property.h"

#include <algorithm>
#include <vector>

bxObjectFilter::bxObjectFilter(bxObjectWithPropertiesPool* source) : m_Source(source)
{
}

void bxObjectFilter::AddSearchProperty(const wxString& label, const wxString& name)
{
    // Names compare case-sensitively, so "Pos" and "pos" are two entries.
    if (m_SearchNames.Index(name, true) != wxNOT_FOUND)
        return;
    m_SearchNames.Add(name);
    m_SearchLabels.Add(label);
}

void bxObjectFilter::RemoveSearchProperty(const wxString& label, const wxString& name)
{
    // The two lists are parallel: remove both entries at the name's position, so that
    // a label shared by two properties cannot shift the pairs against each other.
    wxUnusedVar(label);
    int index = m_SearchNames.Index(name, true);
    if (index == wxNOT_FOUND)
        return;
    m_SearchNames.RemoveAt(index);
    m_SearchLabels.RemoveAt(index);
}

void bxObjectFilter::ClearSearchProperties()
{
    m_SearchNames.Clear();
    m_SearchLabels.Clear();
}

bxObjectWithPropertiesPool* bxObjectFilter::Filter(const wxString& expression)
{
    // Emptied first so that the returned pointer, which is always the same member, holds only this
    // query's result.
    m_Result.Clear();
    ApplyExpression(m_Result, expression);
    return &m_Result;
}

bxObjectWithProperties* bxObjectFilter::FindFirst(const wxString& expression)
{
    Filter(expression);
    // The whole filter runs; there is no early stop at the first match.
    return m_Result.IsEmpty() ? nullptr : m_Result.GetFirst()->GetData();
}

void bxObjectFilter::FilterInto(bxObjectWithPropertiesPool& destination, const wxString& expression)
{
    ApplyExpression(destination, expression);
}

void bxObjectFilter::ApplyExpression(bxObjectWithPropertiesPool& destination, const wxString& expression)
{
    // With a null source the destination is left untouched, so FilterInto keeps whatever it
    // already held.
    if (!m_Source)
        return;
    const wxArrayString texts = SplitEscaped(expression, wxT(','));
    // Only a truly empty expression gets here. A blank one such as "  " splits into one empty
    // block, which has no conditions and so matches nothing.
    if (texts.empty())
    {
        for (bxObjectWithProperties* object : *m_Source)
            destination.Append(object);
        return;
    }
    std::vector<Prepared> blocks;
    blocks.reserve(texts.size());
    for (const wxString& text : texts)
    {
        // ParseConditions overwrites m_Prepared on every call, so each block is copied out.
        // Afterwards m_Conditions holds the last block.
        ParseConditions(text);
        blocks.push_back(m_Prepared);
    }

    // All blocks per object in one go, the object's data still in the cache, and the
    // survivors collected in a plain array: a list node per rejected object would cost
    // more than the comparisons.
    std::vector<bxObjectWithProperties*> kept;
    auto keep = [&](bxObjectWithProperties* object) {
        for (const Prepared& block : blocks)
            if (!MatchesBlock(block, object))
                return;
        kept.push_back(object);
    };
    // Entries already in the destination are tested before the source objects, which keeps their
    // order ahead of the source order.
    for (bxObjectWithProperties* object : destination)
        keep(object);
    for (bxObjectWithProperties* object : *m_Source)
        keep(object);
    destination.Clear();
    for (bxObjectWithProperties* object : kept)
        destination.Append(object);
}

wxArrayString bxObjectFilter::SplitEscaped(const wxString& text, wxChar separator)
{
    wxArrayString tokens;
    wxString pending;
    bool hasPending = false;
    const size_t length = text.length();
    size_t start = 0;
    // Index walk instead of cutting the rest off each time: long pasted texts stay linear.
    while (start < length)
    {
        size_t end = text.find(separator, start);
        if (end == wxString::npos)
            end = length;
        const bool atSeparator = end < length;
        wxString part = text.substr(start, end - start);
        start = end + 1;
        // Only a backslash that stands before a real separator escapes it; one at the
        // very end of the text is plain text.
        if (atSeparator && !part.empty() && part.Last() == wxT('\\'))
        {
            part.RemoveLast();
            pending += part;
            pending += separator;
            hasPending = true;
            continue;
        }
        wxString token = pending + part;
        token.Trim(true).Trim(false);
        tokens.Add(token);
        pending.clear();
        hasPending = false;
    }
    // A trailing escaped separator still yields its token: "a\," gives "a,", whereas "a\" without
    // a separator stays "a\".
    if (hasPending)
    {
        pending.Trim(true).Trim(false);
        tokens.Add(pending);
    }
    return tokens;
}

int bxObjectFilter::ParseConditions(const wxString& block)
{
    m_Prepared = Prepared();
    for (int k = 0; k < bxFILTER_MAX_CONDITIONS; ++k)
        m_Prepared.sameText[k] = k;

    static const struct
    {
        const wxChar* text;
        int op;
    } operators[] = {
        {wxT("=="), bxFILTER_EQUAL}, {wxT("!="), bxFILTER_NOT_EQUAL}, {wxT("="), bxFILTER_CONTAINS},
        {wxT("<"), bxFILTER_LESS},   {wxT(">"), bxFILTER_GREATER},
    };

    const wxArrayString tokens = SplitEscaped(block, wxT('+'));
    int count = 0;
    for (const wxString& token : tokens)
    {
        // Tokens past the tenth are dropped without being parsed.
        if (count == bxFILTER_MAX_CONDITIONS)
            break;
        bxFilterCondition& condition = m_Prepared.conditions[count];
        condition.m_Value = token;
        // A token without an operator keeps the whole text as its value with an empty name,
        // meaning the search properties. The name and value are not trimmed around the operator,
        // so "size < 10" reads the property "size " with the value " 10".
        for (const auto& candidate : operators)
        {
            size_t at = token.find(candidate.text);
            if (at == wxString::npos)
                continue;
            condition.m_Name = token.substr(0, at);
            condition.m_Value = token.substr(at + wxStrlen(candidate.text));
            condition.m_Operator = candidate.op;
            break;
        }
        // The first earlier condition with exactly the same name lends its text. In
        // "a=x+b>2+a!=y", condition 2 reads condition 0's text. Nameless conditions share among
        // themselves too.
        for (int j = 0; j < count; ++j)
            if (m_Prepared.conditions[j].m_Name == condition.m_Name)
            {
                m_Prepared.sameText[count] = j;
                break;
            }
        m_Prepared.lowerValues[count] = condition.m_Value.Lower();
        m_Prepared.isNumber[count] = bxParseDouble(condition.m_Value, &m_Prepared.numbers[count]);
        ++count;
    }
    m_Prepared.count = count;
    // Kept here too, so that a caller testing single objects (ParseConditions, then
    // Matches) never sees the count of an earlier block.
    for (int k = 0; k < bxFILTER_MAX_CONDITIONS; ++k)
        m_Conditions[k] = m_Prepared.conditions[k];
    m_ConditionCount = count;
    return count;
}

bool bxObjectFilter::MatchesExpression(bxObjectWithProperties* object, const wxString& expression)
{
    if (!object)
        return false;
    const wxArrayString blocks = SplitEscaped(expression, wxT(','));
    // Every block is parsed again for each call, so testing many objects this way repeats the
    // parsing.
    for (const wxString& block : blocks)
    {
        ParseConditions(block);
        if (!Matches(object))
            return false;
    }
    return true;
}

bool bxObjectFilter::Holds(const Prepared& block, int index, const wxString& text, wxString& lowerText, bool& lowered)
{
    const bxFilterCondition& condition = block.conditions[index];
    switch (condition.m_Operator)
    {
    case bxFILTER_EQUAL:
        return text == condition.m_Value;
    case bxFILTER_NOT_EQUAL:
        return text != condition.m_Value;
    case bxFILTER_LESS:
    case bxFILTER_GREATER:
    {
        double number = 0;
        // Both sides must parse as numbers; otherwise neither < nor > holds.
        if (!block.isNumber[index] || !bxParseDouble(text, &number))
            return false;
        return condition.m_Operator == bxFILTER_LESS ? number < block.numbers[index] : number > block.numbers[index];
    }
    default:
        // An empty contains value, as in "name=", holds for every object, even one whose text is
        // empty.
        if (block.lowerValues[index].empty())
            return true;
        // Lowering happens lazily and once per shared text, because lowered and lowerText belong
        // to the source condition.
        if (!lowered)
        {
            lowerText = text.Lower();
            lowered = true;
        }
        return lowerText.find(block.lowerValues[index]) != wxString::npos;
    }
}

bool bxObjectFilter::Matches(bxObjectWithProperties* object)
{
    // Uses the count of the last ParseConditions, clamped to the array size.
    m_Prepared.count = std::min(m_ConditionCount, bxFILTER_MAX_CONDITIONS);
    return MatchesBlock(m_Prepared, object);
}

bool bxObjectFilter::MatchesBlock(const Prepared& block, bxObjectWithProperties* object)
{
    // Conditions on the same property share its text (and its lower-case form).
    wxString texts[bxFILTER_MAX_CONDITIONS];
    wxString lowerTexts[bxFILTER_MAX_CONDITIONS];
    bool lowered[bxFILTER_MAX_CONDITIONS] = {};
    for (int k = 0; k < block.count; ++k)
    {
        const int source = block.sameText[k];
        // A shared condition always points to a smaller index, which this loop has already filled.
        if (source == k)
        {
            const bxFilterCondition& condition = block.conditions[k];
            if (!condition.m_Name.empty())
                texts[k] = GetPropertyText(object, condition.m_Name);
            else
                for (const wxString& name : m_SearchNames)
                    texts[k] += GetPropertyText(object, name);
        }
        // The block is an OR: the first holding condition ends the test, and later properties are
        // never read.
        if (Holds(block, k, texts[source], lowerTexts[source], lowered[source]))
            return true;
    }
    return false;
}

wxString bxObjectFilter::GetPropertyText(bxObjectWithProperties* object, const wxString& name)
{
    wxString text = object->GetPropertyValue(name);
    if (!text.empty())
        return text;
    for (size_t i = 0; i < m_SearchLabels.size() && i < m_SearchNames.size(); ++i)
    {
        // A label matches without regard to case. Each label that matches is tried in list order
        // until one gives a non-empty value.
        if (m_SearchLabels[i].CmpNoCase(name) != 0)
            continue;
        text = object->GetPropertyValue(m_SearchNames[i]);
        if (!text.empty())
            return text;
    }
    return text;
}
