/*
 * Keeps one wxColour and converts it between a grid colour row, undo copies, a packed 0xRRGGBB
 * integer and the text "(r,g,b)" with an optional "Alpha: a" suffix. GetValueAsString writes the
 * text form and ParseColourText reads it back. The integer form, used for TLV and for long
 * variants, drops alpha and reads back as opaque. Only SetColour sets the changed mark; the grid,
 * variant, TLV and undo paths assign m_Colour directly.
 */
#include "PropertyGridBaseClasses/ColorProperty.h"

#include "PropertyGridBaseClasses/PropertyGrid.h"
#include "PropertyGridBaseClasses/Tlv.h"
#include "PropertyGridBaseClasses/ValueCopy.h"

#include <wx/propgrid/advprops.h>

wxIMPLEMENT_DYNAMIC_CLASS(bxColorProperty, bxObject);

namespace {
unsigned char LowByte(long long value)
{
    // Keeps the low eight bits, so out-of-range values wrap: 256 becomes 0 and -1 becomes 255.
    return static_cast<unsigned char>(static_cast<unsigned long long>(value) & 0xFFu);
}

// The colour a grid row holds, whichever of the toolkit's two colour value types it
// uses. False when the row holds no colour (unspecified, say).
bool RowColour(const wxPGProperty* row, wxColour* colour)
{
    const wxVariant value = row->GetValue();
    if (value.IsNull())
        return false;
    // The colour is taken out of the wrapper's m_colour, and an invalid colour counts as none.
    if (value.GetType() == wxS("wxColourPropertyValue"))
    {
        wxColourPropertyValue cpv;
        cpv << value;
        *colour = cpv.m_colour;
        return colour->IsOk();
    }
    if (value.GetType() == wxS("wxColour"))
    {
        *colour << value;
        return colour->IsOk();
    }
    return false;
}

bool SameColour(const wxColour& a, const wxColour& b)
{
    // Alpha counts here, unlike EqualsTlv, which compares only red, green and blue.
    return a.Red() == b.Red() && a.Green() == b.Green() && a.Blue() == b.Blue() && a.Alpha() == b.Alpha();
}
}  // namespace

bxColorProperty::bxColorProperty()
{
    Init(nullptr, wxEmptyString);
}

bxColorProperty::bxColorProperty(bxObjectWithProperties* owner, const wxString& label, const wxString& name, int flags,
                                 const wxColour& colour)
    : bxProperty(owner)
{
    Init(owner, label, name, flags, colour);
}

void bxColorProperty::Init(bxObjectWithProperties* owner, const wxString& label, const wxString& name, int flags,
                           const wxColour& colour)
{
    bxProperty::Init(owner, label, name, flags);
    m_Colour = colour;
}

void bxColorProperty::SetColour(const wxColour& colour)
{
    if (!SameColour(colour, m_Colour))
        m_Changed = true;
    m_Colour = colour;
}

wxColour bxColorProperty::ColourFromNumber(long number)
{
    // Bits 16 to 23 are red, 8 to 15 green and 0 to 7 blue; higher bits are dropped and alpha is
    // always opaque. For example, 66051 gives (1,2,3).
    const unsigned long bits = static_cast<unsigned long>(number);
    return wxColour(static_cast<unsigned char>((bits >> 16) & 0xFFu), static_cast<unsigned char>((bits >> 8) & 0xFFu),
                    static_cast<unsigned char>(bits & 0xFFu), wxALPHA_OPAQUE);
}

bool bxColorProperty::ParseColourText(const wxString& text, wxColour* colour)
{
    wxString inner;
    // Takes what lies between the first '(' and the last ')'. Without both, inner stays empty.
    const int open = text.Find(wxS('('));
    const int close = text.Find(wxS(')'), true);
    if (open != wxNOT_FOUND && close != wxNOT_FOUND && close > open)
        inner = text.Mid(static_cast<size_t>(open) + 1, static_cast<size_t>(close - open - 1));

    long long alpha = 255;
    // The alpha is the integer after the last blank, so "(1,2,3)Alpha: 128" gives 128. Without
    // "Alpha: " it stays 255 (opaque).
    if (text.Find(wxS("Alpha: ")) != wxNOT_FOUND)
        alpha = bxParseLeadingInteger(text.AfterLast(wxS(' ')));

    const wxArrayString tokens = Split(inner, wxS(','));
    if (tokens.GetCount() < 3)
        return false;

    long long red = bxParseLeadingInteger(tokens[0]);
    long long green = bxParseLeadingInteger(tokens[1]);
    long long blue = bxParseLeadingInteger(tokens[2]);
    // Red resets to 0 when negative or above 255. Green and blue reset only when above 255, so a
    // negative one reaches LowByte and wraps, -1 becoming 255.
    if (red < 0 || red > 255)
        red = 0;
    if (green > 255)
        green = 0;
    if (blue > 255)
        blue = 0;
    // A fourth token replaces any suffix alpha, so "(1,2,3,64)" gives alpha 64. With five or more
    // tokens, everything past the third is ignored.
    if (tokens.GetCount() == 4)
        alpha = bxParseLeadingInteger(tokens[3]);
    *colour = wxColour(LowByte(red), LowByte(green), LowByte(blue), LowByte(alpha));
    return true;
}

wxPGProperty* bxColorProperty::AddPropertyToPropertyGrid(bxPropertyGrid* grid)
{
    wxPGProperty* row = new wxColourProperty(m_Label, m_Name, m_Colour);
    // Lets the row edit alpha too, which the text form keeps.
    row->SetAttribute(wxPG_COLOUR_HAS_ALPHA, wxVariant(true));
    if (grid)
        grid->Append(row);
    return row;
}

void bxColorProperty::SaveToXml(wxXmlNode* element)
{
    AddXmlAttribute(element, GetValueAsString(0));
}

bool bxColorProperty::SetValueFromGrid(wxPGProperty* gridProperty, bxProperty* /*previous*/)
{
    wxColour colour;
    // A row without a colour leaves the value unchanged. No mark is set, and the result is always
    // false.
    if (gridProperty && RowColour(gridProperty, &colour))
        m_Colour = colour;
    return false;
}

void* bxColorProperty::CloneValue()
{
    return bxValueCopy<wxColour>::Make(m_Colour);
}

void bxColorProperty::RestoreValue(const void* copy)
{
    bxValueCopy<wxColour>::Restore(copy, &m_Colour);
}

void bxColorProperty::DeleteValue(void* copy)
{
    bxValueCopy<wxColour>::Delete(copy);
}

void bxColorProperty::SetValue(wxVariant value, int /*index*/)
{
    // A long is a packed 0xRRGGBB number and gives an opaque colour. Anything else is read as
    // text, and a null variant or unparsable text leaves the colour unchanged.
    if (value.GetType() == wxS("long"))
    {
        m_Colour = ColourFromNumber(value.GetLong());
        return;
    }
    wxColour colour;
    if (ParseColourText(value.IsNull() ? wxString() : value.GetString(), &colour))
        m_Colour = colour;
}

void bxColorProperty::MergeIntoGridProperty(wxPGProperty* gridProperty)
{
    if (!gridProperty || gridProperty->IsValueUnspecified())
        return;
    // Compared as colours: the row's own text names well-known colours ("Red") and
    // writes alpha its own way, so comparing texts would blank equal colours.
    wxColour colour;
    const bool differs = RowColour(gridProperty, &colour) ? !SameColour(colour, m_Colour)
                                                          : GetRowText(gridProperty) != GetValueAsString(0);
    // A row that holds no readable colour is compared by its text against the "(r,g,b)" form;
    // either way, a difference blanks the row.
    if (differs)
        gridProperty->SetValueToUnspecified();
}

wxString bxColorProperty::GetValueAsString(int /*argFlags*/)
{
    wxString text;
    text << wxS("(") << bxFormatInt(m_Colour.Red()) << wxS(",") << bxFormatInt(m_Colour.Green()) << wxS(",")
         << bxFormatInt(m_Colour.Blue()) << wxS(")");
    // Alpha is written only when it is not opaque, directly after ')', as in "(255,0,0)Alpha:
    // 128". ParseColourText finds it again by the "Alpha: " text.
    if (m_Colour.Alpha() != wxALPHA_OPAQUE)
        text << wxS("Alpha: ") << bxFormatInt(m_Colour.Alpha());
    return text;
}

int bxColorProperty::Compare(bxProperty* /*other*/)
{
    // Every colour compares equal, so colours give no order.
    return 0;
}

int bxColorProperty::GetValueAsInt()
{
    // Packs red, green and blue as 0xRRGGBB and drops alpha: (1,2,3) gives 66051.
    return m_Colour.Red() * 65536 + m_Colour.Green() * 256 + m_Colour.Blue();
}

wxVariant bxColorProperty::GetVariant()
{
    return wxVariant();
}

void bxColorProperty::WriteToTlv(bxTlv& stream)
{
    // The packed integer carries no alpha, so a translucent colour reads back as opaque.
    stream.WriteInt(m_Position, GetValueAsInt());
}

void bxColorProperty::ReadFromTlv(bxTlv& stream)
{
    m_Colour = ColourFromNumber(stream.GetInt());
}

bool bxColorProperty::EqualsTlv(bxTlv& stream)
{
    const wxColour theirs = ColourFromNumber(stream.GetInt());
    // Only red, green and blue are compared, since the stream holds no alpha; a translucent colour
    // equals its opaque stored value.
    return theirs.Red() == m_Colour.Red() && theirs.Green() == m_Colour.Green() && theirs.Blue() == m_Colour.Blue();
}
