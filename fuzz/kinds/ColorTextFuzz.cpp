// Colour texts as they come from XML attributes. Besides memory faults, checks that
// an accepted text gives a colour whose own value text reads back to it.
#include "PropertyGridBaseClasses/ColorProperty.h"
#include "fuzz/support/FuzzInit.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

static bool Same(const wxColour& a, const wxColour& b)
{
    return a.Red() == b.Red() && a.Green() == b.Green() && a.Blue() == b.Blue() && a.Alpha() == b.Alpha();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    dxFuzzInit();
    const wxString text = wxString::FromUTF8(reinterpret_cast<const char*>(data), size);

    const wxColour start(1, 2, 3, 4);
    bxColorProperty property(nullptr, "Colour", "Colour", 0, start);
    wxColour parsed;
    const bool accepted = bxColorProperty::ParseColourText(text, &parsed);
    property.SetValue(wxVariant(text), 0);
    const wxColour stored = property.GetColour();
    // SetValue stores exactly what the parser accepted, and nothing otherwise.
    if (!Same(stored, accepted ? parsed : start))
        std::abort();

    wxColour again;
    if (!bxColorProperty::ParseColourText(property.GetValueAsString(0), &again))
        std::abort();
    if (!Same(again, stored))
        std::abort();
    return 0;
}
