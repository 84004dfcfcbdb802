/*
 * Finds an enumeration choice by its value and keeps heap undo copies of an enumeration's value,
 * selected position and shown text.
 */
#include "PropertyGridBaseClasses/ChoiceRules.h"

int bxChoiceWithValue(const wxPGChoices& choices, int value)
{
    // A linear scan: when several choices share a value, the first position wins.
    for (unsigned i = 0; i < choices.GetCount(); ++i)
        if (choices.GetValue(i) == value)
            return static_cast<int>(i);
    return -1;
}

void* bxChoiceCopy::Make(int value, int index, const wxString& text)
{
    return new bxChoiceCopy{value, index, text};
}

void bxChoiceCopy::Restore(const void* copy, int* value, int* index, wxString* text)
{
    if (!copy)
        return;
    const auto* saved = static_cast<const bxChoiceCopy*>(copy);
    *value = saved->value;
    *index = saved->index;
    *text = saved->text;
}

void bxChoiceCopy::Delete(void* copy)
{
    delete static_cast<bxChoiceCopy*>(copy);
}
