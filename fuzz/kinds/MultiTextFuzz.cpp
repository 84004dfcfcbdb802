// The parent-row text of the multi-value kinds, as the user types it into the grid.
// The first byte picks the edit index. Besides memory and undefined-behaviour faults,
// checks that the int kind reads its own list of values back unchanged.
#include "PropertyGridBaseClasses/MultiProperty.h"
#include "fuzz/support/FuzzInit.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    dxFuzzInit();
    if (size == 0)
        return 0;
    const int editIndex = static_cast<int>(data[0]) - 16;
    const wxString text = wxString::FromUTF8(reinterpret_cast<const char*>(data + 1), size - 1);

    wxArrayString labels;
    labels.Add("X");
    labels.Add("Y");
    labels.Add("Z");

    bxMultiFloatProperty floats(nullptr, "Position", labels);
    floats.SetEditIndex(editIndex);
    floats.SetChanged(false);
    floats.ApplyParentText(text);
    if (floats.IsChanged())
        std::abort();
    (void)floats.GetSummary();
    (void)floats.GetValueAsString(0);

    bxMultiIntProperty ints(nullptr, "Size", labels);
    ints.SetEditIndex(editIndex);
    const std::vector<int> set = ints.ApplyParentText(text);
    if (set.size() > 3)
        std::abort();

    wxString own;
    for (int i = 0; i < 3; ++i)
        own << ints.GetValue(i) << (i < 2 ? ", " : "");
    bxMultiIntProperty copy(nullptr, "Size", labels);
    copy.ApplyParentText(own);
    for (int i = 0; i < 3; ++i)
        if (copy.GetValue(i) != ints.GetValue(i))
            std::abort();
    return 0;
}
