/*
 * Converts IPv4 addresses between dotted text and a 32-bit value whose top byte is the first
 * number. dxParseDottedQuad checks text strictly and can report why it fails, while dxIpFromString
 * always yields a value by reading from the right. Both string formatters share one writer that is
 * templated on the character type.
 */
#include "device/Ipv4.h"

#include "Object/LeadingInteger.h"

#include <wx/intl.h>

#include <cstddef>

bool dxParseDottedQuad(const wxString& text, std::uint32_t* value, wxString* why)
{
    auto fail = [why](const wxString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (text.empty())
        return fail(_("The address is empty; it needs four numbers 0 to 255 joined by dots, like 192.168.1.20."));
    std::uint32_t result = 0;
    int parts = 0;
    unsigned number = 0;
    int digits = 0;
    for (auto it = text.begin();; ++it)
    {
        const bool end = it == text.end();
        const wxUniChar c = end ? wxUniChar('.') : *it;
        if (c == '.')
        {
            if (digits == 0)
                return fail(_("A number is missing; an address is four numbers 0 to 255 joined by dots."));
            if (++parts > 4)
                return fail(_("An address has four numbers joined by dots, not more."));
            // The parts check runs first, so at most four 8-bit numbers are shifted in and none is
            // lost off the top.
            result = (result << 8) | number;
            number = 0;
            digits = 0;
            if (end)
                break;
            continue;
        }
        if (c < '0' || c > '9')
            return fail(_("Only digits and dots belong in an address."));
        // Capping digits at three keeps number from overflowing. "256" fails on its value, and
        // "0001" fails on its fourth digit.
        if (++digits > 3 || (number = number * 10 + unsigned(c.GetValue() - '0')) > 255)
            return fail(_("Each number of an address is 0 to 255."));
    }
    if (parts != 4)
        return fail(_("An address has four numbers joined by dots, like 192.168.1.20."));
    if (value)
        *value = result;
    return true;
}

std::uint32_t dxIpFromString(const wxString& text)
{
    wxString rest = text;
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
    {
        // Searching from the end takes the last number first, and it lands in the low byte.
        const int dot = rest.Find('.', true);
        const wxString part = dot == wxNOT_FOUND ? rest : rest.Mid(static_cast<size_t>(dot) + 1);
        value |= (static_cast<std::uint32_t>(bxParseLeadingInteger(part)) & 0xFFu) << (8 * i);
        rest = dot == wxNOT_FOUND ? wxString() : rest.Left(static_cast<size_t>(dot));
    }
    return value;
}

namespace {
// Writes the dotted form into text (room for 15 characters); returns its length. In the
// string's own character type, so that neither result needs a conversion afterwards.
template <typename Char> std::size_t WriteDotted(std::uint32_t value, Char* text)
{
    std::size_t n = 0;
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        const unsigned octet = (value >> shift) & 0xFFu;
        // No leading zeros are written, so 7 gives "7". Four octets of "255" plus three dots make
        // 15 characters, which fits the 16-character buffers.
        if (octet >= 100)
            text[n++] = Char('0' + octet / 100);
        if (octet >= 10)
            text[n++] = Char('0' + octet / 10 % 10);
        text[n++] = Char('0' + octet % 10);
        if (shift)
            text[n++] = Char('.');
    }
    return n;
}
}  // namespace

std::string dxIpToAscii(std::uint32_t value)
{
    char text[16];
    return std::string(text, WriteDotted(value, text));
}

wxString dxIpToString(std::uint32_t value)
{
    wchar_t text[16];
    return wxString(text, WriteDotted(value, text));
}
