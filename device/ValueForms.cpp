/*
 * Each kind of setting value gets a codec: name, address mode, address, on/off, LED, port mode,
 * protocol and universe. A codec has a shape text for help, an initializer for its property, a
 * printer, a parser for command-line text, and a checker for stored text. The codecs sit in a
 * table in dxValueForm order, and dxCodecOf picks one by a row's form. Parsers return an empty
 * string on success, else a translated message quoting the key and value. Checkers return an empty
 * string when the stored text is acceptable. The address mode has no initializer, since it has no
 * property.
 */
#include "device/ValueForms.h"

#include "Object/Utf8.h"
#include "device/Kobli.h"

#include <wx/intl.h>

#include <algorithm>
#include <cctype>

namespace {

// ASCII only: every word these forms know is ASCII, and the locale's tolower is a
// call per character (a rig plan lowers each cell it parses).
std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

// A whole decimal number without sign or blanks, at most `max` (the command line's form).
bool ParseNumber(const std::string& text, unsigned max, unsigned& value)
{
    // At most ten digits keeps stoull in range, so it never throws. The max test then bounds the
    // value to unsigned: '007' parses as 7, while '-1' and ' 7' fail.
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long long v = std::stoull(text);
    if (v > max)
        return false;
    value = static_cast<unsigned>(v);
    return true;
}

// A decimal number of at most `max`, digits only (what the file writer produces).
bool ParseStoredNumber(const wxString& text, unsigned long long max, unsigned long long* value = nullptr)
{
    // Twenty characters is the most an unsigned long long needs; longer text is refused before any
    // arithmetic.
    if (text.empty() || text.length() > 20)
        return false;
    unsigned long long n = 0;
    for (wxUniChar c : text)
    {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + (c.GetValue() - '0');
        // The value is compared after each digit, so parsing stops at the first digit that passes
        // max: with max 255, '256' fails at its third digit.
        if (n > max)
            return false;
    }
    if (value)
        *value = n;
    return true;
}

// A value of the wrong form: `sentence` has the key and the value as its first two
// placeholders, then `more`.
template <typename... More>
std::string BadValue(const wxString& sentence, const std::string& key, const std::string& value, More... more)
{
    // The key and value are turned back from bytes for formatting, and the result goes back to
    // bytes for the caller.
    return dxBytes(wxString::Format(sentence, dxFromBytes(key), dxFromBytes(value), more...));
}

// A value whose form is fine but that the model's rule refuses; the model's reason
// is a sentence of its own.
std::string RefusedValue(const std::string& key, const std::string& value, const wxString& why)
{
    return dxBytes(wxString::Format(_("%s: '%s': %s"), dxFromBytes(key), dxFromBytes(value), why));
}

template <typename Property> Property& As(dxKobli& k, const dxSettingInfo& row)
{
    // Precondition: the row's property must really be a Property, because static_cast checks
    // nothing.
    return *static_cast<Property*>(row.property(k));
}

wxString TrueOrFalse(const wxString& text)
{
    // Stored booleans must be exactly True or False, in that case.
    return (text == "True" || text == "False") ? wxString()
                                               : wxString(_("The value is neither \"True\" nor \"False\"."));
}

// ---- the forms ------------------------------------------------------------------

namespace name {
std::string Shape()
{
    return "TEXT";
}
void Init(bxProperty& p, dxKobli& owner, const wxString& label)
{
    auto& text = static_cast<bxStringProperty&>(p);
    text.Init(&owner, label, wxPG_LABEL, 0, "My Kobli");
    text.SetMaxLength(static_cast<int>(dxKOBLI_NAME_MAX_LENGTH));
}
dxPrintedValue Print(dxKobli& k, const dxSettingInfo& row)
{
    return {dxToUtf8(As<bxStringProperty>(k, row).GetValue())};
}
std::string Parse(dxKobli& k, const dxSettingInfo& row, const std::string& key, const std::string& value)
{
    const wxString name = dxFromUtf8(value);
    const dxFieldCheck check = dxCheckName(name);
    if (!check.IsValid())
        return RefusedValue(key, value, dxReasonWithoutStop(check.why));
    auto& text = As<bxStringProperty>(k, row);
    text.SetValue(name);
    // The text is set, then read back; if the read-back differs from the bytes given, the node
    // cannot hold it exactly. The property keeps what it took, and the error is returned.
    if (dxToUtf8(text.GetValue()) != value)
        return BadValue(_("%s: '%s' is not text the node can store"), key, value);
    return std::string();
}
wxString CheckStored(const wxString& text)
{
    // The stored name is checked in characters against the node's limit.
    return text.length() <= dxKOBLI_NAME_MAX_LENGTH
               ? wxString()
               : wxString::Format(_("The value is longer than %zu characters."), dxKOBLI_NAME_MAX_LENGTH);
}
}  // namespace name

// The address mode has no property of its own: it is the address pair, read once
// every address of the command line is in (dxApplySettings).
namespace addressMode {
std::string Shape()
{
    return "dynamic|static";
}
dxPrintedValue Print(dxKobli& k, const dxSettingInfo&)
{
    // Worked out from the address and mask each time it is printed.
    return {dxIsDynamicAddress(k.m_IpAddress.GetValue(), k.m_SubnetMask.GetValue()) ? "dynamic" : "static"};
}
std::string Parse(dxKobli&, const dxSettingInfo&, const std::string& key, const std::string& value)
{
    // Case is ignored, so 'Static' passes. Nothing is written here: the mode only has to be one of
    // the two words.
    const std::string mode = Lower(value);
    if (mode != "dynamic" && mode != "static")
        return BadValue(_("%s: '%s' is neither dynamic nor static"), key, value);
    return std::string();
}
wxString CheckStored(const wxString&)
{
    return wxString();
}
}  // namespace addressMode

namespace address {
std::string Shape()
{
    return "A.B.C.D";
}
void Init(bxProperty& p, dxKobli& owner, const wxString& label)
{
    static_cast<bxStringProperty&>(p).Init(&owner, label, wxPG_LABEL, 0, dxDYNAMIC_ADDRESS);
}
dxPrintedValue Print(dxKobli& k, const dxSettingInfo& row)
{
    return {dxToUtf8(As<bxStringProperty>(k, row).GetValue())};
}
// The model's dotted-quad rule; the node's own conversion would accept anything, so a
// typing error would otherwise reach the node unnoticed. The address is kept in its
// plain form (010.1.2.3 becomes 10.1.2.3).
std::string Parse(dxKobli& k, const dxSettingInfo& row, const std::string& key, const std::string& value)
{
    std::uint32_t address = 0;
    wxString why;
    // The address is trimmed before the rule sees it, while error messages quote the value as
    // typed.
    if (!dxParseDottedQuad(dxTrimAddress(dxFromUtf8(value)), &address, &why))
        return RefusedValue(key, value, dxReasonWithoutStop(why));
    As<bxStringProperty>(k, row).SetValue(dxIpToString(address));
    return std::string();
}
wxString CheckStored(const wxString& text)
{
    return text.length() <= dxADDRESS_TEXT_MAX
               ? wxString()
               : wxString::Format(_("The value is longer than any address (%zu characters)."), text.length());
}
}  // namespace address

namespace onOff {
std::string Shape()
{
    return "on|off";
}
void Init(bxProperty& p, dxKobli& owner, const wxString& label)
{
    static_cast<bxBoolProperty&>(p).Init(&owner, label, wxPG_LABEL, 0, true);
}
dxPrintedValue Print(dxKobli& k, const dxSettingInfo& row)
{
    const bool on = As<bxBoolProperty>(k, row).GetValue();
    // JSON output carries the boolean as a flag; plain output uses the words on and off.
    dxPrintedValue v{on ? "on" : "off", dxPrintedValue::Json::Flag};
    v.flag = on;
    return v;
}
std::string Parse(dxKobli& k, const dxSettingInfo& row, const std::string& key, const std::string& value)
{
    const std::string t = Lower(value);
    bool on = false;
    // Four spellings each way, case ignored: 'YES' gives on and '0' gives off. Anything else
    // returns an error and leaves the property unchanged.
    if (t == "on" || t == "true" || t == "yes" || t == "1")
        on = true;
    else if (!(t == "off" || t == "false" || t == "no" || t == "0"))
        return BadValue(_("%s: '%s' is neither on nor off"), key, value);
    As<bxBoolProperty>(k, row).SetValue(on);
    return std::string();
}
}  // namespace onOff

namespace led {
std::string Shape()
{
    return "N|off";
}
void Init(bxProperty& p, dxKobli& owner, const wxString& label)
{
    static_cast<bxUIntProperty&>(p).Init(&owner, label, wxPG_LABEL, 0, 0);
}
dxPrintedValue Print(dxKobli& k, const dxSettingInfo& row)
{
    const unsigned address = As<bxUIntProperty>(k, row).GetValue();
    // Zero is the off state: the text says 'off' while the JSON number stays 0.
    dxPrintedValue v{address == 0 ? "off" : std::to_string(address), dxPrintedValue::Json::Number};
    v.number = address;
    return v;
}
std::string Parse(dxKobli& k, const dxSettingInfo& row, const std::string& key, const std::string& value)
{
    unsigned number = 0;
    // 'off' and 'status' both store 0.
    if (Lower(value) == "off" || Lower(value) == "status")
        number = 0;
    else if (!ParseNumber(value, dxLED_FIELD_MAX, number))
        return BadValue(_("%s: '%s' is neither off nor an address 1 to %u"), key, value, unsigned(dxLED_ADDRESS_MAX));
    const dxFieldCheck check = dxCheckLedAddress(number);
    if (!check.IsValid())
        return RefusedValue(key, value, dxReasonWithoutStop(check.why));
    As<bxUIntProperty>(k, row).SetValue(number);
    return std::string();
}
wxString CheckStored(const wxString& text)
{
    return ParseStoredNumber(text, dxLED_FIELD_MAX)
               ? wxString()
               : wxString::Format(_("The value is not a number from 0 to %u."), dxLED_FIELD_MAX);
}
}  // namespace led

namespace portMode {
std::string Shape()
{
    return "input|output";
}
void Init(bxProperty& p, dxKobli& owner, const wxString& label)
{
    static_cast<bxBoolProperty&>(p).Init(&owner, label, wxPG_LABEL, 0, false);
}
dxPrintedValue Print(dxKobli& k, const dxSettingInfo& row)
{
    return {As<bxBoolProperty>(k, row).GetValue() ? "input" : "output"};
}
std::string Parse(dxKobli& k, const dxSettingInfo& row, const std::string& key, const std::string& value)
{
    const std::string m = Lower(value);
    if (m != "input" && m != "output")
        return BadValue(_("%s: '%s' is neither input nor output"), key, value);
    As<bxBoolProperty>(k, row).SetValue(m == "input");
    return std::string();
}
}  // namespace portMode

namespace protocol {
std::string Shape()
{
    std::string names;
    // Labels are joined with '|' in the label table's order, so three labels give A|B|C.
    for (const char* label : dxUNIVERSE_TYPE_LABELS)
        names += (names.empty() ? "" : "|") + std::string(label);
    return names;
}
void Init(bxProperty& p, dxKobli& owner, const wxString& label)
{
    // Fixed protocol names, not translated; the values are the choice indexes.
    wxPGChoices universeTypes;
    // Each choice's value is its type constant, so the property's value is the constant itself.
    for (int type : {dxUNIVERSE_ARTNET, dxUNIVERSE_SACN, dxUNIVERSE_SHOWNET})
        universeTypes.Add(dxUNIVERSE_TYPE_LABELS[type], type);
    static_cast<bxEnumProperty&>(p).Init(&owner, label, universeTypes, wxPG_LABEL, 0, dxUNIVERSE_ARTNET);
}
dxPrintedValue Print(dxKobli& k, const dxSettingInfo& row)
{
    const bxEnumProperty& type = As<bxEnumProperty>(k, row);
    const wxPGChoices& choices = type.GetChoices();
    // Prints the label of the current value; a value that matches no choice prints as its number.
    for (unsigned i = 0; i < choices.GetCount(); ++i)
        if (choices.GetValue(i) == type.GetValue())
            return {dxToUtf8(choices.GetLabel(i))};
    return {std::to_string(type.GetValue())};
}
// The choice whose label matches, ignoring case and a hyphen ("Art-Net" is how the
// port page writes it).
std::string Parse(dxKobli& k, const dxSettingInfo& row, const std::string& key, const std::string& value)
{
    bxEnumProperty& type = As<bxEnumProperty>(k, row);
    std::string wanted = Lower(value);
    // The input is lowered and its hyphens removed, so 'ART-NET' becomes 'artnet' before it is
    // compared with each lowered label.
    wanted.erase(std::remove(wanted.begin(), wanted.end(), '-'), wanted.end());
    const wxPGChoices& choices = type.GetChoices();
    for (unsigned i = 0; i < choices.GetCount(); ++i)
        if (Lower(dxToUtf8(choices.GetLabel(i))) == wanted)
        {
            type.SetValue(choices.GetValue(i));
            return std::string();
        }
    // When nothing matches, the message lists every label, separated by commas.
    std::string names;
    for (unsigned i = 0; i < choices.GetCount(); ++i)
        names += (i ? ", " : "") + dxToUtf8(choices.GetLabel(i));
    return BadValue(_("%s: '%s' is not one of %s"), key, value, dxFromBytes(names));
}
wxString CheckStored(const wxString& text)
{
    unsigned long long type = 0;
    dxUniverseRange range;
    // Both tests must hold: a number no greater than dxUNIVERSE_SHOWNET, and a type
    // dxGetUniverseRange knows.
    return ParseStoredNumber(text, dxUNIVERSE_SHOWNET, &type) && dxGetUniverseRange(int(type), range)
               ? wxString()
               : wxString(_("The value is not 0 (Art-Net), 1 (sACN) or 2 (Shownet)."));
}
}  // namespace protocol

namespace universe {
std::string Shape()
{
    return "ID";
}
void Init(bxProperty& p, dxKobli& owner, const wxString& label)
{
    static_cast<bxUIntProperty&>(p).Init(&owner, label, wxPG_LABEL, 0, 0);
}
int TypeOf(dxKobli& k, const dxSettingInfo& row)
{
    // Reads the protocol row of the same field, so the protocol must hold its new value before a
    // universe in SubNet.Universe form is parsed or printed.
    return As<bxEnumProperty>(k, dxProtocolRowOf(row)).GetValue();
}
dxPrintedValue Print(dxKobli& k, const dxSettingInfo& row)
{
    const unsigned id = As<bxUIntProperty>(k, row).GetValue();
    dxPrintedValue v{dxUniverseText(TypeOf(k, row), id), dxPrintedValue::Json::Number};
    v.number = id;
    return v;
}
std::string Parse(dxKobli& k, const dxSettingInfo& row, const std::string& key, const std::string& value)
{
    unsigned id = 0;
    // A dot selects the ArtNet SubNet.Universe form; otherwise the whole text is one number.
    const std::size_t dot = value.find('.');
    if (dot != std::string::npos)
    {
        unsigned subNet = 0, inSubNet = 0;
        if (TypeOf(k, row) != dxUNIVERSE_ARTNET)
            return BadValue(_("%s: '%s' uses the SubNet.Universe form, which is for ArtNet only"), key, value);
        if (!ParseNumber(value.substr(0, dot), dxARTNET_NIBBLE_MAX, subNet) ||
            !ParseNumber(value.substr(dot + 1), dxARTNET_NIBBLE_MAX, inSubNet))
            return BadValue(_("%s: '%s' is not SubNet.Universe with both numbers 0 to %u"), key, value,
                            unsigned(dxARTNET_NIBBLE_MAX));
        // SubNet goes in the high nibble and the universe in the low: '1.2' gives 1<<4 | 2 = 18.
        id = subNet << 4 | inSubNet;
    }
    else if (!ParseNumber(value, dxUNIVERSE_FIELD_MAX, id))
        return BadValue(_("%s: '%s' is not a universe number"), key, value);
    // A plain number is accepted for any protocol, up to dxUNIVERSE_FIELD_MAX.
    As<bxUIntProperty>(k, row).SetValue(id);
    return std::string();
}
wxString CheckStored(const wxString& text)
{
    return ParseStoredNumber(text, dxUNIVERSE_FIELD_MAX)
               ? wxString()
               : wxString::Format(_("The value is not a universe number from 0 to %u."), dxUNIVERSE_FIELD_MAX);
}
}  // namespace universe

// clang-format off
// By dxValueForm, in its order.
const dxValueCodec CODECS[] = {
    {name::Shape, name::Init, name::Print, name::Parse, name::CheckStored, false},
    {addressMode::Shape, nullptr, addressMode::Print, addressMode::Parse, addressMode::CheckStored, false},
    {address::Shape, address::Init, address::Print, address::Parse, address::CheckStored, false},
    {onOff::Shape, onOff::Init, onOff::Print, onOff::Parse, TrueOrFalse, false},
    {led::Shape, led::Init, led::Print, led::Parse, led::CheckStored, false},
    {portMode::Shape, portMode::Init, portMode::Print, portMode::Parse, TrueOrFalse, false},
    {protocol::Shape, protocol::Init, protocol::Print, protocol::Parse, protocol::CheckStored, false},
    {universe::Shape, universe::Init, universe::Print, universe::Parse, universe::CheckStored, true},
};
// clang-format on
static_assert(sizeof CODECS / sizeof CODECS[0] == std::size_t(dxValueForm::Universe) + 1, "one codec per form");

}  // namespace

const dxValueCodec& dxCodecOf(const dxSettingInfo& row)
{
    // Indexes the table by form; the static_assert above ties the table's size to the last form,
    // Universe.
    return CODECS[std::size_t(row.form)];
}

const dxSettingInfo& dxProtocolRowOf(const dxSettingInfo& universeRow)
{
    // The protocol row is found by the universe row's field.
    return dxSettingRow(universeRow.field, dxValueForm::Protocol);
}

std::string dxUniverseText(int type, unsigned id)
{
    // ArtNet IDs up to 0xFF print as two numbers joined by a dot; larger IDs and other protocols
    // print as one plain number.
    if (type == dxUNIVERSE_ARTNET && id <= 0xFF)
        return std::to_string(dxArtNetSubNet(id)) + "." + std::to_string(dxArtNetUniverse(id));
    return std::to_string(id);
}

wxString dxReasonWithoutStop(const wxString& why)
{
    // Strips one trailing full stop so a model's reason fits after a colon mid-sentence: 'Too
    // long.' becomes 'Too long'.
    return why.EndsWith(".") ? why.Left(why.length() - 1) : why;
}
