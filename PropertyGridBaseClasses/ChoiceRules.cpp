#include "PropertyGridBaseClasses/ChoiceRules.h"

#include <climits>

int bxChoiceWithValue(const wxPGChoices& choices, int value)
{
    for (unsigned i = 0; i < choices.GetCount(); ++i)
        if (choices.GetValue(i) == value)
            return static_cast<int>(i);
    return -1;
}

int bxTruncatedToInt(double value)
{
    if (!(value > INT_MIN - 1.0))
        return value != value ? 0 : INT_MIN;
    return value >= INT_MAX + 1.0 ? INT_MAX : static_cast<int>(value);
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
