#include "Object/Utf8.h"

#include <cstddef>
#include <cstdint>

namespace {
// One converter for both directions, so that what one keeps the other gives back.
const wxMBConvUTF8& Exact()
{
    static const wxMBConvUTF8 exact(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    return exact;
}
}  // namespace

wxString dxFromBytes(const std::string& bytes)
{
    return wxString(bytes.c_str(), Exact());
}

std::string dxBytes(const wxString& text)
{
    const wxCharBuffer buffer = text.mb_str(Exact());
    return buffer.data() ? std::string(buffer.data(), buffer.length()) : std::string();
}

// ASCII text (addresses, keys, most names) is copied character by character: the
// toolkit's converters cost several times more, and a rig plan converts each cell.
// Like the converters' results, both stop at the first NUL.
std::string dxToUtf8(const wxString& text)
{
    const wchar_t* wide = text.wc_str();
    const std::size_t length = text.length();
    std::string ascii(length, '\0');
    for (std::size_t i = 0; i < length; ++i)
    {
        const wchar_t c = wide[i];
        if (c == 0)
        {
            ascii.resize(i);
            return ascii;
        }
        if (c >= 0x80)
            return std::string(text.utf8_str());
        ascii[i] = char(c);
    }
    return ascii;
}

wxString dxFromUtf8(const std::string& bytes)
{
    std::wstring wide(bytes.size(), L'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == 0)
        {
            wide.resize(i);
            return wxString(wide);
        }
        if (c >= 0x80)
            return wxString::FromUTF8(bytes.c_str());
        wide[i] = wchar_t(c);
    }
    return wxString(wide);
}

namespace {
// The length of the valid UTF-8 sequence at `at` and its code; 0 when the byte there
// starts none (a stray continuation byte, an overlong form, a surrogate, a code past
// U+10FFFF, a sequence cut short).
std::size_t Utf8Sequence(const std::string& s, std::size_t at, std::uint32_t& code)
{
    const auto byte = [&s](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    std::uint32_t min = 0;
    if (lead < 0x80)
    {
        code = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0)
    {
        length = 2;
        code = lead & 0x1F;
        min = 0x80;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        length = 3;
        code = lead & 0x0F;
        min = 0x800;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        length = 4;
        code = lead & 0x07;
        min = 0x10000;
    }
    else
        return 0;
    if (at + length > s.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i)
    {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (byte(at + i) & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

void AppendHex(std::string& out, unsigned value)
{
    static const char digits[] = "0123456789abcdef";
    out += "\\x";
    out += digits[(value >> 4) & 15];
    out += digits[value & 15];
}
}  // namespace

std::string dxShown(const std::string& bytes)
{
    std::string shown;
    shown.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();)
    {
        std::uint32_t code = 0;
        const std::size_t length = Utf8Sequence(bytes, i, code);
        if (length == 0)
        {
            AppendHex(shown, static_cast<unsigned char>(bytes[i]));
            ++i;
        }
        else
        {
            if (code < 0x20 || (code >= 0x7F && code <= 0x9F))
                AppendHex(shown, code);
            else
                shown.append(bytes, i, length);
            i += length;
        }
    }
    return shown;
}
