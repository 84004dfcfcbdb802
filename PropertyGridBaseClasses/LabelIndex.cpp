/*
 * Interns label texts in a lazily created process-wide list that owns its copies; lookup is a
 * linear search for the first equal text.
 */
#include "PropertyGridBaseClasses/LabelIndex.h"

#include <wx/listimpl.cpp>

WX_DEFINE_LIST(bxLabelList);

namespace {
struct OwnedLabels
{
    bxLabelList list;
    OwnedLabels() { list.DeleteContents(true); }
};
}  // namespace

bxLabelList& bxGetLabelList()
{
    static OwnedLabels labels;
    return labels.list;
}

const wxString* bxInternLabel(const wxString& text)
{
    bxLabelList& list = bxGetLabelList();
    for (wxString* stored : list)
        if (*stored == text)
            return stored;
    return list.Append(new wxString(text))->GetData();
}
