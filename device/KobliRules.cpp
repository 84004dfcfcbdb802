#include "device/KobliRules.h"

#include "device/KobliRecord.h"
#include "i18n/Translations.h"

#include <wx/intl.h>

const char* const dxDYNAMIC_ADDRESS = "0.0.0.0";
const char* const dxDEFAULT_STATIC_MASK = "255.0.0.0";

namespace {
constexpr unsigned SACN_MAX_UNIVERSE = 63999;  // the largest universe E1.31 allows
}  // namespace

bool dxGetUniverseRange(int type, dxUniverseRange& range)
{
    switch (type)
    {
    case dxUNIVERSE_ARTNET:
        range = {0, 255, 0};
        return true;
    case dxUNIVERSE_SACN:
        range = {1, SACN_MAX_UNIVERSE, 1};
        return true;
    case dxUNIVERSE_SHOWNET:
        range = {0, 127, 0};
        return true;
    default:
        return false;
    }
}

unsigned dxUniverseForType(int type, unsigned id)
{
    dxUniverseRange range;
    if (!dxGetUniverseRange(type, range))
        return id;
    return (id < range.min || id > range.max) ? range.fallback : id;
}

bool dxIsContiguousMask(std::uint32_t mask)
{
    // Ones then zeros: the inverted mask plus one is a power of two (or zero).
    const std::uint32_t inverted = ~mask;
    return (inverted & (inverted + 1)) == 0;
}

bool dxIsDynamicAddress(const wxString& ip, const wxString& mask)
{
    // Against a string made once: comparing with the narrow constant converts it through
    // the locale's charset on every call, and a rig plan asks this several times per row.
    static const wxString dynamic = wxString::FromUTF8(dxDYNAMIC_ADDRESS);
    return ip == dynamic && mask == dynamic;
}

wxString dxDefaultStaticAddress(const std::array<std::uint8_t, 6>& mac)
{
    return dxIpToString(dxDefaultStaticIp(mac));
}

namespace {
dxFieldCheck Make(dxFieldCheck::Level level, const wxString& why)
{
    dxFieldCheck check;
    check.level = level;
    check.why = why;
    return check;
}
}  // namespace

dxFieldCheck dxCheckAddress(const wxString& text, bool dynamic)
{
    wxString why;
    std::uint32_t ip = 0;
    if (dynamic)
        return {};
    if (!dxParseDottedQuad(text, &ip, &why))
        return Make(dxFieldCheck::Invalid, why);
    // With a mask but no address the node would be static at 0.0.0.0, reachable by nobody.
    if (ip == 0)
        return Make(dxFieldCheck::Invalid, _("A static address needs an IP address as well as the mask; 0.0.0.0 "
                                             "for both makes the address dynamic."));
    return {};
}

dxFieldCheck dxCheckMask(const wxString& text, bool dynamic)
{
    if (dynamic)
        return {};
    std::uint32_t mask = 0;
    wxString why;
    // A mask's example is a mask, not an address.
    if (text.empty())
        return Make(dxFieldCheck::Invalid, _("The subnet mask is empty; it needs four numbers joined by dots, like "
                                             "255.255.255.0."));
    if (!dxParseDottedQuad(text, &mask, &why))
        return Make(dxFieldCheck::Invalid, why);
    if (mask == 0)
        return Make(dxFieldCheck::Invalid, _("A static address needs a subnet mask as well as the IP address; 0.0.0.0 "
                                             "for both makes the address dynamic."));
    if (!dxIsContiguousMask(mask))
        return Make(dxFieldCheck::Invalid, _("A subnet mask is ones followed by zeros, like 255.255.255.0; masks with "
                                             "gaps have not been used since classless addressing (CIDR)."));
    return {};
}

dxFieldCheck dxCheckLedAddress(unsigned led)
{
    if (led <= dxLED_ADDRESS_MAX)
        return {};
    return Make(dxFieldCheck::Invalid,
                wxString::Format(_("%u is not a DMX address; the LED address is 1 to %u."), led, dxLED_ADDRESS_MAX));
}

dxFieldCheck dxCheckUniverse(int type, unsigned id)
{
    dxUniverseRange range;
    if (!dxGetUniverseRange(type, range))
        return Make(dxFieldCheck::Invalid, _("Choose a protocol: Art-Net, sACN or Shownet."));
    if (id >= range.min && id <= range.max)
        return {};
    // One whole sentence per protocol: the article and the word order differ by language.
    static const char* const sentences[] = {
        wxTRANSLATE("%u is not an Art-Net universe; Art-Net universes are %u to %u."),
        wxTRANSLATE("%u is not a sACN universe; sACN universes are %u to %u."),
        wxTRANSLATE("%u is not a Shownet universe; Shownet universes are %u to %u."),
    };
    return Make(dxFieldCheck::Invalid, wxString::Format(wxGetTranslation(sentences[type]), id, range.min, range.max));
}

dxFieldCheck dxCheckName(const wxString& name)
{
    if (name.length() > dxKOBLI_NAME_MAX_LENGTH)
        return Make(dxFieldCheck::Invalid, wxString::Format(_("The name has %zu characters; the Kobli keeps %zu."),
                                                            name.length(), dxKOBLI_NAME_MAX_LENGTH));
    // A control character breaks every place the name is shown or written: a saved
    // file that no longer loads, a line of --list or --read split in two. The C1
    // controls (128 to 159) count too: a terminal takes 155 as the start of an escape.
    for (wxUniChar c : name)
        if (c.GetValue() < 0x20 || (c.GetValue() >= 0x7F && c.GetValue() <= 0x9F))
            return Make(dxFieldCheck::Invalid,
                        wxString::Format(_("The name holds a control character (code %u); a name is text that can "
                                           "be shown, without line breaks or tabs."),
                                         unsigned(c.GetValue())));
    // Otherwise the node would get '?' in its place and the name would differ from
    // what was typed without anyone being told.
    for (wxUniChar c : name)
        if (!dxKobliNameHolds(c.GetValue()))
            return Make(
                dxFieldCheck::Invalid,
                wxString::Format(
                    dxTR_UTF8("The Kobli cannot store the character \xE2\x80\x9C%s\xE2\x80\x9D in its name; it keeps "
                              "Latin-1 letters and signs only."),
                    wxString(c)));
    return {};
}

namespace {
// The host part of an address under a contiguous mask that leaves room for hosts
// (a /31 or /32 has no network or broadcast address of its own).
bool HasHostPart(std::uint32_t mask)
{
    return dxIsContiguousMask(mask) && (~mask) > 1u;
}
}  // namespace

const std::vector<dxAddressRule>& dxAddressRules()
{
    using F = dxKobliField;
    static const std::vector<dxAddressRule> rules = {
        {F::IpAddress, [](std::uint32_t ip, std::uint32_t) { return ip == 0; },
         wxTRANSLATE("%s means \u201Cno address\u201D; a fixed address needs another one.")},
        {F::IpAddress, [](std::uint32_t ip, std::uint32_t) { return ip == 0xFFFFFFFFu; },
         wxTRANSLATE("%s is the broadcast address of every network, not the address of one node.")},
        {F::IpAddress, [](std::uint32_t ip, std::uint32_t) { return (ip >> 24) == 127; },
         wxTRANSLATE("%s is a loopback address (127.x.x.x): it never leaves a computer.")},
        {F::IpAddress,
         [](std::uint32_t ip, std::uint32_t) {
             return ip >= dxIpv4FromOctets(224, 0, 0, 0) && ip <= dxIpv4FromOctets(239, 255, 255, 255);
         },
         wxTRANSLATE("%s is a multicast address (224 to 239): it names a group, not a node.")},
        {F::SubnetMask, [](std::uint32_t, std::uint32_t mask) { return mask == 0; },
         wxTRANSLATE("The mask %s leaves no network: every address would count as local.")},
        {F::SubnetMask, [](std::uint32_t, std::uint32_t mask) { return mask == 0xFFFFFFFFu; },
         wxTRANSLATE("The mask %s leaves no room for any other address on the network.")},
        {F::IpAddress, [](std::uint32_t ip, std::uint32_t mask) { return HasHostPart(mask) && (ip & ~mask) == 0; },
         wxTRANSLATE("%s is the address of the network itself under this subnet mask, not of a node on it.")},
        {F::IpAddress, [](std::uint32_t ip, std::uint32_t mask) { return HasHostPart(mask) && (ip & ~mask) == ~mask; },
         wxTRANSLATE("%s is the broadcast address of its network under this subnet mask, not of a node on it.")},
    };
    return rules;
}

dxFieldCheck dxCheckStaticPair(dxKobliField field, const wxString& ip, const wxString& mask)
{
    std::uint32_t ipValue = 0, maskValue = 0;
    if (!dxParseDottedQuad(ip, &ipValue) || !dxParseDottedQuad(mask, &maskValue))
        return {};
    for (const dxAddressRule& rule : dxAddressRules())
        if (rule.field == field && rule.refuses(ipValue, maskValue))
            return Make(dxFieldCheck::Invalid, wxString::Format(wxGetTranslation(wxString::FromUTF8(rule.why)),
                                                                field == dxKobliField::IpAddress ? ip : mask));
    return {};
}

wxString dxTrimAddress(const wxString& text)
{
    wxString trimmed = text;
    trimmed.Trim(true).Trim(false);
    return trimmed;
}

dxFieldCheck dxCheckTypedNumber(long long typed, long long min, long long max, const char* sentence)
{
    if (typed >= min && typed <= max)
        return {};
    return Make(dxFieldCheck::Invalid, wxString::Format(wxGetTranslation(sentence), typed, min, max));
}

dxFieldCheck dxCheckTypedUniverse(int type, long long typed)
{
    dxUniverseRange range;
    if (!dxGetUniverseRange(type, range))
        return Make(dxFieldCheck::Invalid, _("Choose a protocol: Art-Net, sACN or Shownet."));
    static const char* const sentences[] = {
        wxTRANSLATE("%lld is not an Art-Net universe; Art-Net universes are %lld to %lld."),
        wxTRANSLATE("%lld is not a sACN universe; sACN universes are %lld to %lld."),
        wxTRANSLATE("%lld is not a Shownet universe; Shownet universes are %lld to %lld."),
    };
    return dxCheckTypedNumber(typed, range.min, range.max, sentences[type]);
}
