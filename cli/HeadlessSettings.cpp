#include "cli/HeadlessSettings.h"

#include "device/Kobli.h"
#include "cli/Text.h"

#include <wx/intl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <map>

namespace {

using json = nlohmann::ordered_json;

// The universe-type property of the port whose universe `universeRow` is.
bxEnumProperty& TypeOf(dxKobli& k, const dxSettingInfo& universeRow)
{
    for (const dxSettingInfo& s : dxSETTINGS)
        if (s.field == universeRow.field && s.form == dxValueForm::Protocol)
            return *static_cast<bxEnumProperty*>(s.property(k));
    return k.m_Port1UniverseType;  // unreachable: every universe row has its protocol row
}

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::string Utf8(const wxString& s)
{
    return std::string(s.utf8_str());
}

// The model's reasons are sentences for a tool tip; on the command line they go
// after a key and before "; nothing was programmed", so without the full stop.
wxString Reason(const wxString& why)
{
    return why.EndsWith(".") ? why.Left(why.length() - 1) : why;
}

// A whole decimal number without sign or blanks, at most `max`.
bool ParseNumber(const std::string& text, unsigned max, unsigned& value)
{
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long long v = std::stoull(text);
    if (v > max)
        return false;
    value = static_cast<unsigned>(v);
    return true;
}

bool ParseBool(const std::string& text, bool& value)
{
    const std::string t = Lower(text);
    if (t == "on" || t == "true" || t == "yes" || t == "1")
        value = true;
    else if (t == "off" || t == "false" || t == "no" || t == "0")
        value = false;
    else
        return false;
    return true;
}

// The model's dotted-quad rule; the node's own conversion would accept anything,
// so a typing error would otherwise reach the node unnoticed. On success the
// address is kept in its plain form (010.1.2.3 becomes 10.1.2.3).
bool ParseAddress(const std::string& text, std::string& normalised, wxString& why)
{
    std::uint32_t value = 0;
    wxString reason;
    if (!dxParseDottedQuad(dxTrimAddress(wxString::FromUTF8(text.c_str())), &value, &reason))
    {
        why = Reason(reason);
        return false;
    }
    normalised = Utf8(dxIpToString(value));
    return true;
}

std::string OnOff(bool value)
{
    return value ? "on" : "off";
}

bool IsDynamic(const dxKobli& k)
{
    return dxIsDynamicAddress(k.m_IpAddress.GetValue(), k.m_SubnetMask.GetValue());
}

std::string ProtocolLabel(const bxEnumProperty& type)
{
    const wxPGChoices& choices = type.GetChoices();
    for (unsigned i = 0; i < choices.GetCount(); ++i)
        if (choices.GetValue(i) == type.GetValue())
            return Utf8(choices.GetLabel(i));
    return std::to_string(type.GetValue());
}

// The choice of the model's universe-type list whose label matches, ignoring case
// and a hyphen ("Art-Net" is how the port page writes it).
bool ParseProtocol(const bxEnumProperty& type, const std::string& text, int& value)
{
    std::string wanted = Lower(text);
    wanted.erase(std::remove(wanted.begin(), wanted.end(), '-'), wanted.end());
    const wxPGChoices& choices = type.GetChoices();
    for (unsigned i = 0; i < choices.GetCount(); ++i)
        if (Lower(Utf8(choices.GetLabel(i))) == wanted)
        {
            value = choices.GetValue(i);
            return true;
        }
    return false;
}

std::string ProtocolNames(const bxEnumProperty& type)
{
    std::string names;
    const wxPGChoices& choices = type.GetChoices();
    for (unsigned i = 0; i < choices.GetCount(); ++i)
        names += (i ? ", " : "") + Utf8(choices.GetLabel(i));
    return names;
}

// A value of the wrong form: `sentence` has the key and the value as its first two
// placeholders, then `more`.
template <typename... More>
std::string BadValue(const wxString& sentence, const std::string& key, const std::string& value, More... more)
{
    return dxBytes(wxString::Format(sentence, dxFromBytes(key), dxFromBytes(value), more...));
}

// A value whose form is fine but that the model's rule refuses; the model's reason
// is a sentence of its own.
std::string RefusedValue(const std::string& key, const std::string& value, const wxString& why)
{
    return dxBytes(wxString::Format(_("%s: '%s': %s"), dxFromBytes(key), dxFromBytes(value), why));
}

// The table's rows with each port's protocol before its universe: how a universe
// reads depends on the protocol.
std::vector<std::reference_wrapper<const dxSettingInfo>> CommandLineOrder()
{
    std::vector<std::reference_wrapper<const dxSettingInfo>> rows;
    for (const dxSettingInfo& s : dxSETTINGS)
    {
        if (s.form == dxValueForm::Protocol)
            continue;
        if (s.form == dxValueForm::Universe)
            for (const dxSettingInfo& t : dxSETTINGS)
                if (t.field == s.field && t.form == dxValueForm::Protocol)
                    rows.push_back(t);
        rows.push_back(s);
    }
    return rows;
}

// What a value of each form looks like, for --help.
std::string FormText(const dxSettingInfo& s)
{
    switch (s.form)
    {
    case dxValueForm::Name:
        return "TEXT";
    case dxValueForm::AddressMode:
        return "dynamic|static";
    case dxValueForm::Address:
        return "A.B.C.D";
    case dxValueForm::OnOff:
        return "on|off";
    case dxValueForm::Led:
        return "N|off";
    case dxValueForm::PortMode:
        return "input|output";
    case dxValueForm::Protocol:
    {
        std::string names;
        for (const char* label : dxUNIVERSE_TYPE_LABELS)
            names += (names.empty() ? "" : "|") + std::string(label);
        return names;
    }
    case dxValueForm::Universe:
        return "ID";
    }
    return "";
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
    out += used + 2 <= column ? std::string(column - used, ' ') : std::string("  ");
    std::size_t lineStart = 0;
    bool first = true;
    for (std::size_t i = 0; i < text.size();)
    {
        const std::size_t end = std::min(text.find(' ', i), text.size());
        const std::string word = text.substr(i, end - i);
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
        if (key.rfind("port1.", 0) == 0)
            key.replace(0, 5, "portN");
        text += dxHelpLines(key + "=" + FormText(s), *s.help ? Utf8(wxGetTranslation(s.help)) : std::string(), 27);
    }
    return text;
}

std::string dxUniverseText(int type, unsigned id)
{
    if (type == dxUNIVERSE_ARTNET && id <= 0xFF)
        return std::to_string(dxArtNetSubNet(id)) + "." + std::to_string(dxArtNetUniverse(id));
    return std::to_string(id);
}

std::vector<dxSettingValue> dxDescribeSettings(dxKobli& k)
{
    std::vector<dxSettingValue> v;
    for (const dxSettingInfo& s : CommandLineOrder())
    {
        bxProperty* p = s.property ? s.property(k) : nullptr;
        switch (s.form)
        {
        case dxValueForm::Name:
        case dxValueForm::Address:
        {
            const std::string text = Utf8(static_cast<bxStringProperty*>(p)->GetValue());
            v.push_back({s.key, text, text});
            break;
        }
        case dxValueForm::AddressMode:
        {
            const std::string mode = IsDynamic(k) ? "dynamic" : "static";
            v.push_back({s.key, mode, mode});
            break;
        }
        case dxValueForm::OnOff:
        {
            const bool on = static_cast<bxBoolProperty*>(p)->GetValue();
            v.push_back({s.key, OnOff(on), on});
            break;
        }
        case dxValueForm::Led:
        {
            const unsigned led = static_cast<bxUIntProperty*>(p)->GetValue();
            v.push_back({s.key, led == 0 ? "off" : std::to_string(led), led});
            break;
        }
        case dxValueForm::PortMode:
        {
            const std::string mode = static_cast<bxBoolProperty*>(p)->GetValue() ? "input" : "output";
            v.push_back({s.key, mode, mode});
            break;
        }
        case dxValueForm::Protocol:
        {
            const std::string protocol = ProtocolLabel(*static_cast<bxEnumProperty*>(p));
            v.push_back({s.key, protocol, protocol});
            break;
        }
        case dxValueForm::Universe:
        {
            const unsigned id = static_cast<bxUIntProperty*>(p)->GetValue();
            v.push_back({s.key, dxUniverseText(TypeOf(k, s).GetValue(), id), id});
            break;
        }
        }
    }
    return v;
}

namespace {
std::string MacText(const dxKobli& k)
{
    char mac[18];
    const auto& m = k.m_MacAddress;
    std::snprintf(mac, sizeof mac, "%02x:%02x:%02x:%02x:%02x:%02x", m[0], m[1], m[2], m[3], m[4], m[5]);
    return mac;
}
}  // namespace

std::string dxSettingsText(dxKobli& k)
{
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
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i)
        if (before[i].text != after[i].text)
            lines.push_back(before[i].key + ": " + dxShown(before[i].text) + " -> " + dxShown(after[i].text));
    return lines;
}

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
    return dxFieldKey(problem.field) + ": " + Utf8(Reason(problem.check.why));
}

std::string dxProblemList(const std::vector<std::string>& problems)
{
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
    if (message.find('\n') == std::string::npos)
        return dxBytes(wxString::Format(_("%s; nothing was programmed"), dxFromBytes(message)));
    return message + "\n" + dxBytes(_("Nothing was programmed."));
}

std::vector<std::string> dxCheckSettings(const dxKobli& k)
{
    std::vector<std::string> problems;
    for (const dxKobliProblem& problem : k.Validate())
        if (!problem.check.IsValid())
            problems.push_back(dxProblemText(problem));
    return problems;
}

std::string dxApplySettings(dxKobli& k, const std::vector<std::string>& assignments, bool wholeState)
{
    // Later assignments of a key win. The universes go after the protocols and the
    // address mode after the addresses, so the order on the command line does not matter.
    std::map<const dxSettingInfo*, std::string> universes;
    std::string addressMode;
    for (const std::string& a : assignments)
    {
        const std::size_t eq = a.find('=');
        if (eq == std::string::npos || eq == 0)
            return dxBytes(wxString::Format(_("'%s' is not KEY=VALUE"), dxFromBytes(a)));
        const std::string key = Lower(a.substr(0, eq));
        const std::string value = a.substr(eq + 1);
        const dxSettingInfo* s = dxFindSetting(key.c_str());
        if (!s)
            return dxBytes(wxString::Format(_("unknown key '%s'"), dxFromBytes(a.substr(0, eq))));
        bxProperty* p = s->property ? s->property(k) : nullptr;
        bool flag = false;
        unsigned number = 0;
        switch (s->form)
        {
        case dxValueForm::Name:
        {
            const wxString name = wxString::FromUTF8(value.c_str());
            const dxFieldCheck check = dxCheckName(name);
            if (!check.IsValid())
                return RefusedValue(key, value, Reason(check.why));
            auto& text = *static_cast<bxStringProperty*>(p);
            text.SetValue(name);
            if (Utf8(text.GetValue()) != value)
                return BadValue(_("%s: '%s' is not text the node can store"), key, value);
            break;
        }
        case dxValueForm::Address:
        {
            std::string address;
            wxString why;
            if (!ParseAddress(value, address, why))
                return RefusedValue(key, value, why);
            static_cast<bxStringProperty*>(p)->SetValue(wxString::FromAscii(address.c_str(), address.size()));
            break;
        }
        case dxValueForm::AddressMode:
            addressMode = Lower(value);
            if (addressMode != "dynamic" && addressMode != "static")
                return BadValue(_("%s: '%s' is neither dynamic nor static"), key, value);
            break;
        case dxValueForm::OnOff:
            if (!ParseBool(value, flag))
                return BadValue(_("%s: '%s' is neither on nor off"), key, value);
            static_cast<bxBoolProperty*>(p)->SetValue(flag);
            break;
        case dxValueForm::Led:
        {
            if (Lower(value) == "off" || Lower(value) == "status")
                number = 0;
            else if (!ParseNumber(value, dxLED_FIELD_MAX, number))
                return BadValue(_("%s: '%s' is neither off nor an address 1 to %u"), key, value,
                                unsigned(dxLED_ADDRESS_MAX));
            const dxFieldCheck check = dxCheckLedAddress(number);
            if (!check.IsValid())
                return RefusedValue(key, value, Reason(check.why));
            static_cast<bxUIntProperty*>(p)->SetValue(number);
            break;
        }
        case dxValueForm::PortMode:
        {
            const std::string m = Lower(value);
            if (m != "input" && m != "output")
                return BadValue(_("%s: '%s' is neither input nor output"), key, value);
            static_cast<bxBoolProperty*>(p)->SetValue(m == "input");
            break;
        }
        case dxValueForm::Protocol:
        {
            auto& type = *static_cast<bxEnumProperty*>(p);
            int choice = 0;
            if (!ParseProtocol(type, value, choice))
                return BadValue(_("%s: '%s' is not one of %s"), key, value, dxFromBytes(ProtocolNames(type)));
            type.SetValue(choice);
            break;
        }
        case dxValueForm::Universe:
            universes[s] = value;
            break;
        }
    }

    for (const auto& [s, value] : universes)
    {
        const std::string key = s->key;
        unsigned id = 0;
        const std::size_t dot = value.find('.');
        if (dot != std::string::npos)
        {
            unsigned subNet = 0, universe = 0;
            if (TypeOf(k, *s).GetValue() != dxUNIVERSE_ARTNET)
                return BadValue(_("%s: '%s' uses the SubNet.Universe form, which is for ArtNet only"), key, value);
            if (!ParseNumber(value.substr(0, dot), dxARTNET_NIBBLE_MAX, subNet) ||
                !ParseNumber(value.substr(dot + 1), dxARTNET_NIBBLE_MAX, universe))
                return BadValue(_("%s: '%s' is not SubNet.Universe with both numbers 0 to %u"), key, value,
                                unsigned(dxARTNET_NIBBLE_MAX));
            id = subNet << 4 | universe;
        }
        else if (!ParseNumber(value, dxUNIVERSE_FIELD_MAX, id))
            return BadValue(_("%s: '%s' is not a universe number"), key, value);
        static_cast<bxUIntProperty*>(s->property(k))->SetValue(id);
    }

    if (addressMode == "dynamic")
    {
        const bool addressGiven = std::any_of(assignments.begin(), assignments.end(), [](const std::string& a) {
            const std::string key = Lower(a.substr(0, a.find('=')));
            return (key == "ip" || key == "mask") && a.substr(a.find('=') + 1) != dxDYNAMIC_ADDRESS;
        });
        if (addressGiven)
            return dxBytes(_("address: dynamic cannot go with a fixed ip or mask"));
        k.m_IpAddress.SetValue(dxDYNAMIC_ADDRESS);
        k.m_SubnetMask.SetValue(dxDYNAMIC_ADDRESS);
    }
    if (!wholeState)
        return std::string();
    if (addressMode == "static" && IsDynamic(k))
        return dxBytes(_("address: static needs ip and mask (not both 0.0.0.0)"));

    const std::vector<std::string> problems = dxCheckSettings(k);
    return dxProblemList(problems);
}
