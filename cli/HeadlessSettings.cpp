/*
 * Turns the device object's settings into command-line keys and back. CommandLineOrder walks the
 * settings table, moving each port's protocol row to just before its universe row, and
 * dxDescribeSettings prints every row of that order through its codec; the text, JSON, difference
 * and help functions all build on that one list. dxApplySettings parses KEY=VALUE texts into the
 * device object in two passes (rows whose codec is marked afterOthers go last), reconciles the
 * address mode with the addresses, and only with wholeState runs the model's whole-state check.
 * Nothing here holds values; every read and write goes to the dxKobli passed in.
 */
#include "cli/HeadlessSettings.h"

#include "Object/Utf8.h"
#include "device/Kobli.h"
#include "device/ValueForms.h"

#include <wx/intl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <map>

namespace {

using json = nlohmann::ordered_json;

// ASCII only: the keys and words compared are ASCII, and the locale's tolower is a
// call per character.
std::string Lower(std::string s)
{
    // Bytes of multi-byte UTF-8 characters are all 0x80 or above, so they pass through unchanged.
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

// The table's rows with each port's protocol before its universe: how a universe
// reads depends on the protocol.
std::vector<std::reference_wrapper<const dxSettingInfo>> CommandLineOrder()
{
    std::vector<std::reference_wrapper<const dxSettingInfo>> rows;
    for (const dxSettingInfo& s : dxSETTINGS)
    {
        // A protocol row is not pushed where it stands but just before the universe row
        // dxProtocolRowOf maps to it, so it appears only through that universe.
        if (s.form == dxValueForm::Protocol)
            continue;
        if (s.form == dxValueForm::Universe)
            rows.push_back(dxProtocolRowOf(s));
        rows.push_back(s);
    }
    return rows;
}

// Numbers and flags keep their JSON types; Text, like any value not caught above, becomes a JSON
// string.
json JsonOf(const dxPrintedValue& v)
{
    switch (v.json)
    {
    case dxPrintedValue::Json::Number:
        return v.number;
    case dxPrintedValue::Json::Flag:
        return v.flag;
    case dxPrintedValue::Json::Text:
        break;
    }
    return v.text;
}

}  // namespace

namespace {
// Columns on a terminal: UTF-8 characters, not bytes (a translated help has umlauts).
std::size_t Columns(const std::string& text, std::size_t from = 0)
{
    std::size_t n = 0;
    for (std::size_t i = from; i < text.size(); ++i)
        n += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    return n;
}
}  // namespace

std::string dxHelpLines(const std::string& label, const std::string& text, std::size_t column)
{
    constexpr std::size_t WIDTH = 80;
    std::string out = "  " + label;
    if (text.empty())
        return out + '\n';
    const std::size_t used = Columns(out);
    // The text starts at `column` while at least two columns of padding remain; a longer label
    // gets two spaces and the text on the same line. With column 27 and a 20-column out, 7 spaces
    // are added; with a 26-column out, two.
    out += used + 2 <= column ? std::string(column - used, ' ') : std::string("  ");
    std::size_t lineStart = 0;
    bool first = true;
    for (std::size_t i = 0; i < text.size();)
    {
        // With no space left, find gives npos, which the min turns into the text's end. Two spaces
        // in a row yield an empty word.
        const std::size_t end = std::min(text.find(' ', i), text.size());
        const std::string word = text.substr(i, end - i);
        // The first word never wraps, so a word longer than the line stays on it. lineStart is a
        // byte offset into out, and Columns counts from there, so only the current output line is
        // measured.
        if (!first && Columns(out, lineStart) + 1 + Columns(word) > WIDTH)
        {
            out += '\n';
            lineStart = out.size();
            out += std::string(column, ' ');
        }
        else if (!first)
            out += ' ';
        out += word;
        first = false;
        // Skips the space after the word; after the last word i passes the end and the loop stops.
        i = end + 1;
    }
    return out + '\n';
}

std::string dxSettingsHelp()
{
    // A port's keys are listed once, as portN; the second port's rows have no help.
    std::string text;
    for (const dxSettingInfo& s : CommandLineOrder())
    {
        if (!s.help)
            continue;
        std::string key = s.key;
        // "port1.universe" is listed as "portN.universe"; the second port's rows have no help and
        // were skipped above.
        if (s.page == dxKobliPage::Port1)
            key = "portN" + key.substr(key.find('.'));
        // An empty help text gives a label-only line, as wxGetTranslation is not called for it.
        text += dxHelpLines(key + "=" + dxCodecOf(s).shape(),
                            *s.help ? dxToUtf8(wxGetTranslation(s.help)) : std::string(), 27);
    }
    return text;
}

std::vector<dxSettingValue> dxDescribeSettings(dxKobli& k)
{
    std::vector<dxSettingValue> v;
    for (const dxSettingInfo& s : CommandLineOrder())
    {
        const dxPrintedValue printed = dxCodecOf(s).print(k, s);
        v.push_back({s.key, printed.text, JsonOf(printed)});
    }
    return v;
}

namespace {
std::string MacText(const dxKobli& k)
{
    // Six two-digit groups and five colons make 17 characters, plus the terminating NUL.
    char mac[18];
    const auto& m = k.m_MacAddress;
    std::snprintf(mac, sizeof mac, "%02x:%02x:%02x:%02x:%02x:%02x", m[0], m[1], m[2], m[3], m[4], m[5]);
    return mac;
}
}  // namespace

std::string dxSettingsText(dxKobli& k)
{
    // Serial and mac lead the text but are not part of dxDescribeSettings, so --set and the
    // difference list never see them.
    std::string text = "serial = " + std::to_string(k.m_SerialNumber) + "\nmac = " + MacText(k) + "\n";
    for (const dxSettingValue& s : dxDescribeSettings(k))
        text += s.key + " = " + dxShown(s.text) + "\n";
    return text;
}

nlohmann::ordered_json dxSettingsJson(dxKobli& k)
{
    json j;
    j["serial"] = k.m_SerialNumber;
    j["mac"] = MacText(k);
    for (const dxSettingValue& s : dxDescribeSettings(k))
    {
        // "port1.universe" becomes j["port1"]["universe"]; ordered_json places the port1 object
        // where its first key was inserted.
        const std::size_t dot = s.key.find('.');
        if (dot == std::string::npos)
            j[s.key] = s.json;
        else
            j[s.key.substr(0, dot)][s.key.substr(dot + 1)] = s.json;
    }
    return j;
}

std::string dxJsonText(const nlohmann::ordered_json& value, int indent)
{
    // ensure_ascii false keeps UTF-8 as it is; invalid UTF-8 is replaced rather than throwing.
    const std::string raw = value.dump(indent, ' ', false, json::error_handler_t::replace);
    std::string text;
    text.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i)
    {
        const unsigned char next = i + 1 < raw.size() ? static_cast<unsigned char>(raw[i + 1]) : 0;
        // U+0080 to U+009F are C2 80 to C2 9F in UTF-8, and occur only inside strings.
        if (static_cast<unsigned char>(raw[i]) == 0xC2 && next >= 0x80 && next <= 0x9F)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(next));
            text += escaped;
            ++i;
        }
        else
            text += raw[i];
    }
    return text;
}

std::vector<std::string> dxSettingDifferences(const std::vector<dxSettingValue>& before,
                                              const std::vector<dxSettingValue>& after)
{
    std::vector<std::string> lines;
    // Rows are compared by position, which is why both lists must come from dxDescribeSettings; if
    // the lengths differ, the longer list's extra rows are ignored.
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i)
        if (before[i].text != after[i].text)
            lines.push_back(before[i].key + ": " + dxShown(before[i].text) + " -> " + dxShown(after[i].text));
    return lines;
}

// "Stage %n" with 7 gives "Stage 7"; "%%n" gives "%n"; a lone trailing '%' or an unknown pair such
// as "%x" is copied as it is.
std::string dxNumberedName(const std::string& nameTemplate, unsigned number)
{
    std::string name;
    for (std::size_t i = 0; i < nameTemplate.size(); ++i)
    {
        if (nameTemplate[i] == '%' && i + 1 < nameTemplate.size())
        {
            if (nameTemplate[i + 1] == 'n')
            {
                name += std::to_string(number);
                ++i;
                continue;
            }
            if (nameTemplate[i + 1] == '%')
            {
                name += '%';
                ++i;
                continue;
            }
        }
        name += nameTemplate[i];
    }
    return name;
}

std::string dxProblemText(const dxKobliProblem& problem)
{
    return dxFieldKey(problem.field) + ": " + dxToUtf8(dxReasonWithoutStop(problem.check.why));
}

std::string dxProblemList(const std::vector<std::string>& problems)
{
    // None gives an empty text and one gives that problem alone, with no count line.
    if (problems.size() <= 1)
        return problems.empty() ? std::string() : problems.front();
    std::string text = dxBytes(wxString::Format(
        wxPLURAL("%zu setting cannot be programmed:", "%zu settings cannot be programmed:", problems.size()),
        problems.size()));
    for (const std::string& problem : problems)
        text += "\n- " + problem;
    return text;
}

std::string dxNothingProgrammed(const std::string& message)
{
    // A one-line message becomes "message; nothing was programmed"; a counted list gets the
    // sentence as its own line after the last item.
    if (message.find('\n') == std::string::npos)
        return dxBytes(wxString::Format(_("%s; nothing was programmed"), dxFromBytes(message)));
    return message + "\n" + dxBytes(_("Nothing was programmed."));
}

std::vector<std::string> dxCheckSettings(const dxKobli& k)
{
    std::vector<std::string> problems;
    // Validate can report warnings; only checks that are not valid become messages.
    for (const dxKobliProblem& problem : k.Validate())
        if (!problem.check.IsValid())
            problems.push_back(dxProblemText(problem));
    return problems;
}

std::string dxApplySettings(dxKobli& k, const std::vector<std::string>& assignments, bool wholeState)
{
    // Later assignments of a key win. The universes go after the protocols and the
    // address mode after the addresses, so the order on the command line does not matter.
    std::map<const dxSettingInfo*, std::string> later;
    const dxSettingInfo* addressModeRow = nullptr;
    std::string addressMode;
    bool fixedAddressGiven = false;
    for (const std::string& a : assignments)
    {
        const std::size_t eq = a.find('=');
        // "=5" (empty key) is refused here, while "name=" passes on an empty value for the codec
        // to judge.
        if (eq == std::string::npos || eq == 0)
            return dxBytes(wxString::Format(_("'%s' is not KEY=VALUE"), dxFromBytes(a)));
        // The key is lowercased only for the lookup; the error below quotes the key as the user
        // typed it.
        const std::string key = Lower(a.substr(0, eq));
        const std::string value = a.substr(eq + 1);
        const dxSettingInfo* s = dxFindSetting(key.c_str());
        if (!s)
            return dxBytes(wxString::Format(_("unknown key '%s'"), dxFromBytes(a.substr(0, eq))));
        const dxValueCodec& codec = dxCodecOf(*s);
        // Later rows are kept as text in the map, so a repeated key just overwrites its value and
        // only the last one is ever parsed.
        if (codec.afterOthers)
        {
            later[s] = value;
            continue;
        }
        // Other rows are parsed at once; a repeated key parses again and overwrites the object, so
        // the last assignment wins there too.
        const std::string error = codec.parse(k, *s, key, value);
        if (!error.empty())
            return error;
        if (s->form == dxValueForm::AddressMode)
        {
            addressModeRow = s;
            addressMode = Lower(value);
        }
        // Any Address row set to something other than dxDYNAMIC_ADDRESS counts, even if a later
        // assignment sets it back.
        fixedAddressGiven = fixedAddressGiven || (s->form == dxValueForm::Address && value != dxDYNAMIC_ADDRESS);
    }
    // In table order: the map's rows are elements of one array.
    for (const auto& [s, value] : later)
    {
        const std::string error = dxCodecOf(*s).parse(k, *s, s->key, value);
        if (!error.empty())
            return error;
    }

    // The last address mode given counts, lowercased, so "Dynamic" works too; when none is given,
    // neither branch below runs.
    if (addressMode == "dynamic")
    {
        if (fixedAddressGiven)
            return dxBytes(wxString::Format(_("%s: dynamic cannot go with a fixed ip or mask"), addressModeRow->key));
        // Every Address row is set to dxDYNAMIC_ADDRESS, overwriting what the node or file held.
        for (const dxSettingInfo& s : dxSETTINGS)
            if (s.form == dxValueForm::Address)
                static_cast<bxStringProperty*>(s.property(k))->SetValue(dxDYNAMIC_ADDRESS);
    }
    // Without wholeState the static-address rule and Validate are skipped, as the object may not
    // hold a node's values yet.
    if (!wholeState)
        return std::string();
    // This checks the values after the assignments, so addresses that came from the node or the
    // file satisfy address=static.
    if (addressMode == "static" && dxIsDynamicAddress(k.m_IpAddress.GetValue(), k.m_SubnetMask.GetValue()))
        return dxBytes(wxString::Format(_("%s: static needs ip and mask (not both 0.0.0.0)"), addressModeRow->key));

    const std::vector<std::string> problems = dxCheckSettings(k);
    return dxProblemList(problems);
}
