// Filter expressions typed by a user, applied to lists of objects with properties.
//
// Grammar: blocks separated by ",", each a list of conditions separated by "+".
// An object passes when every block holds; a block holds when one of its conditions
// does. A backslash directly before a separator makes it plain text.
//   value         some search property contains value (letters without case)
//   name=value    the property text contains value (letters without case)
//   name==value   the property text is exactly value
//   name!=value   the property text is not exactly value
//   name<value    both are numbers and the property's is smaller
//   name>value    both are numbers and the property's is greater
// The operators are tried in that order (==, !=, =, <, >), so a<=5 is a contains
// condition on the property "a<". Only the first 10 conditions of a block count.
#pragma once

#include "PropertyGridBaseClasses/ObjectWithProperties.h"

#include <wx/arrstr.h>
#include <wx/string.h>

enum
{
    bxFILTER_CONTAINS = 0,
    bxFILTER_EQUAL = 1,
    bxFILTER_NOT_EQUAL = 2,
    bxFILTER_LESS = 3,
    bxFILTER_GREATER = 4
};

// The most conditions a block can hold; further ones are ignored.
constexpr int bxFILTER_MAX_CONDITIONS = 10;

struct bxFilterCondition
{
    wxString m_Value;  // text to compare with
    wxString m_Name;   // property path or search label; empty = all search properties
    int m_Operator = bxFILTER_CONTAINS;
};

// Selects objects of a source list by a filter expression. The filter never changes
// an object and does not own the source list, which must outlive it.
class bxObjectFilter
{
public:
    // `source` may be null: every query then yields an empty result.
    explicit bxObjectFilter(bxObjectWithPropertiesPool* source);

    bxObjectFilter(const bxObjectFilter&) = delete;
    bxObjectFilter& operator=(const bxObjectFilter&) = delete;

    // Search properties are what a condition without a name looks at, and their labels
    // may stand for the property path in a condition. A name already listed is ignored.
    void AddSearchProperty(const wxString& label, const wxString& name);
    // Removes the pair whose name is `name`; nothing happens when it is not listed.
    void RemoveSearchProperty(const wxString& label, const wxString& name);
    void ClearSearchProperties();
    const wxArrayString& GetSearchNames() const { return m_SearchNames; }
    const wxArrayString& GetSearchLabels() const { return m_SearchLabels; }

    // The source objects that satisfy `expression`, in source order. The list belongs
    // to the filter and stays valid until the next Filter or FindFirst.
    bxObjectWithPropertiesPool* Filter(const wxString& expression);
    // The first object that satisfies `expression`, or null.
    bxObjectWithProperties* FindFirst(const wxString& expression);
    // Appends the source objects to `destination` (which is not emptied first) and
    // then removes every entry of it that does not satisfy `expression`.
    void FilterInto(bxObjectWithPropertiesPool& destination, const wxString& expression);
    // The common part of the three queries above.
    void ApplyExpression(bxObjectWithPropertiesPool& destination, const wxString& expression);

    // One block: ParseConditions fills the conditions from `block` and returns how
    // many it filled (at most 10); Matches then tells whether `object` satisfies at
    // least one of them. A block without conditions matches nothing.
    int ParseConditions(const wxString& block);
    bool Matches(bxObjectWithProperties* object);
    // Whether one object satisfies every block of `expression` (the empty expression
    // holds for every object); false for a null object.
    bool MatchesExpression(bxObjectWithProperties* object, const wxString& expression);
    int GetConditionCount() const { return m_ConditionCount; }
    const bxFilterCondition& GetCondition(int index) const { return m_Conditions[index]; }

    // The object's text for `name`: its property value, or, when that is empty, the
    // first non-empty value of a search property whose label equals `name` without case.
    wxString GetPropertyText(bxObjectWithProperties* object, const wxString& name);

    // Cuts `text` at every `separator` not preceded by a backslash (that backslash is
    // dropped) and trims each token. Empty text gives no token, a separator at the very
    // end adds none, two separators in a row give an empty token.
    static wxArrayString SplitEscaped(const wxString& text, wxChar separator);

    bxObjectWithPropertiesPool* GetSource() const { return m_Source; }

private:
    bxObjectWithPropertiesPool* m_Source;
    bxObjectWithPropertiesPool m_Result;
    int m_ConditionCount = 0;
    wxArrayString m_SearchNames;
    wxArrayString m_SearchLabels;
    bxFilterCondition m_Conditions[bxFILTER_MAX_CONDITIONS];

    // Worked out once per block: each value in lower case and as a number, and which
    // earlier condition reads the same property.
    struct Prepared
    {
        bxFilterCondition conditions[bxFILTER_MAX_CONDITIONS];
        int count = 0;
        wxString lowerValues[bxFILTER_MAX_CONDITIONS];
        double numbers[bxFILTER_MAX_CONDITIONS] = {};
        bool isNumber[bxFILTER_MAX_CONDITIONS] = {};
        int sameText[bxFILTER_MAX_CONDITIONS] = {};
    };
    bool MatchesBlock(const Prepared& block, bxObjectWithProperties* object);
    static bool Holds(const Prepared& block, int index, const wxString& text, wxString& lowerText, bool& lowered);
    Prepared m_Prepared;
};
