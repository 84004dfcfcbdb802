#include "PropertyGridBaseClasses/ObjectFilter.h"

bxObjectFilter::bxObjectFilter(bxObjectWithPropertiesPool* source)
    : m_Source(source)
{
}

void bxObjectFilter::AddSearchProperty(const wxString& label, const wxString& name)
{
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
    m_Result.Clear();
    ApplyExpression(m_Result, expression);
    return &m_Result;
}

bxObjectWithProperties* bxObjectFilter::FindFirst(const wxString& expression)
{
    Filter(expression);
    return m_Result.IsEmpty() ? nullptr : m_Result.GetFirst()->GetData();
}

void bxObjectFilter::FilterInto(bxObjectWithPropertiesPool& destination, const wxString& expression)
{
    ApplyExpression(destination, expression);
}

void bxObjectFilter::ApplyExpression(bxObjectWithPropertiesPool& destination, const wxString& expression)
{
    if (!m_Source)
        return;
    for (bxObjectWithProperties* object : *m_Source)
        destination.Append(object);

    const wxArrayString blocks = SplitEscaped(expression, wxT(','));
    for (const wxString& block : blocks)
    {
        m_ConditionCount = ParseConditions(block);
        auto* node = destination.GetFirst();
        while (node)
        {
            auto* next = node->GetNext();
            if (!Matches(node->GetData()))
                destination.DeleteNode(node);
            node = next;
        }
    }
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
    if (hasPending)
    {
        pending.Trim(true).Trim(false);
        tokens.Add(pending);
    }
    return tokens;
}

int bxObjectFilter::ParseConditions(const wxString& block)
{
    for (int k = 0; k < bxFILTER_MAX_CONDITIONS; ++k)
    {
        m_Conditions[k] = bxFilterCondition();
        m_LowerValues[k].clear();
        m_Numbers[k] = 0;
        m_IsNumber[k] = false;
    }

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
        if (count == bxFILTER_MAX_CONDITIONS)
            break;
        bxFilterCondition& condition = m_Conditions[count];
        condition.m_Value = token;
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
        m_LowerValues[count] = condition.m_Value.Lower();
        m_IsNumber[count] = condition.m_Value.ToDouble(&m_Numbers[count]);
        ++count;
    }
    // Kept here too, so that a caller testing single objects (ParseConditions, then
    // Matches) never sees the count of an earlier block.
    m_ConditionCount = count;
    return count;
}

bool bxObjectFilter::MatchesExpression(bxObjectWithProperties* object, const wxString& expression)
{
    if (!object)
        return false;
    const wxArrayString blocks = SplitEscaped(expression, wxT(','));
    for (const wxString& block : blocks)
    {
        ParseConditions(block);
        if (!Matches(object))
            return false;
    }
    return true;
}

bool bxObjectFilter::Holds(int index, const wxString& text) const
{
    const bxFilterCondition& condition = m_Conditions[index];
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
        if (!m_IsNumber[index] || !text.ToDouble(&number))
            return false;
        return condition.m_Operator == bxFILTER_LESS ? number < m_Numbers[index] : number > m_Numbers[index];
    }
    default:
        return m_LowerValues[index].empty() || text.Lower().find(m_LowerValues[index]) != wxString::npos;
    }
}

bool bxObjectFilter::Matches(bxObjectWithProperties* object)
{
    for (int k = 0; k < m_ConditionCount && k < bxFILTER_MAX_CONDITIONS; ++k)
    {
        const bxFilterCondition& condition = m_Conditions[k];
        wxString text;
        if (!condition.m_Name.empty())
            text = GetPropertyText(object, condition.m_Name);
        else
            for (const wxString& name : m_SearchNames)
                text += GetPropertyText(object, name);
        if (Holds(k, text))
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
        if (m_SearchLabels[i].CmpNoCase(name) != 0)
            continue;
        text = object->GetPropertyValue(m_SearchNames[i]);
        if (!text.empty())
            return text;
    }
    return text;
}
