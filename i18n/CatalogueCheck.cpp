#include "i18n/CatalogueCheck.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

namespace {

// ---- printf-style conversions ----------------------------------------------------

// The arguments a format string takes: by position (1 for the first), each with
// its type ("int", "uint", "double", "char", "string", "pointer", with a length
// modifier in front). `ok` false for a string that is no sound format (a %n, a
// conversion the C library does not know, positional and sequential mixed).
struct Arguments
{
    bool ok = true;
    std::map<unsigned, std::string> types;
    std::vector<std::string> directives;  // each %... as written, sorted (%% left out)
};

bool ReadNumber(const std::string& s, std::size_t& i, unsigned& value)
{
    const std::size_t from = i;
    value = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && value < 100000)
        value = value * 10 + unsigned(s[i++] - '0');
    return i > from;
}

// A "N$" at i (a position), or nothing; false for a malformed one.
bool ReadPosition(const std::string& s, std::size_t& i, unsigned& position)
{
    position = 0;
    std::size_t j = i;
    unsigned value = 0;
    if (ReadNumber(s, j, value) && j < s.size() && s[j] == '$')
    {
        if (value == 0 || value > 99)
            return false;
        position = value;
        i = j + 1;
    }
    return true;
}

// The arguments of a format as its directives are read, one by one.
class ArgumentReader
{
public:
    explicit ArgumentReader(Arguments& arguments) : a(arguments) {}

    // The argument at `position` (0: the next in sequence) is read as `type`.
    void Take(unsigned position, const std::string& type)
    {
        unsigned at = position;
        if (position)
            positional = true;
        else
        {
            sequential = true;
            at = next++;
        }
        const auto found = a.types.find(at);
        if (found != a.types.end() && found->second != type)
            a.ok = false;  // one argument read as two types
        a.types[at] = type;
    }

    // Positional and sequential arguments mixed make no sound format.
    bool Mixed() const { return positional && sequential; }

private:
    Arguments& a;
    unsigned next = 1;
    bool positional = false;
    bool sequential = false;
};

// Width and precision at i: digits, or * taking an int argument of its own.
void ReadWidthAndPrecision(const std::string& s, std::size_t& i, Arguments& a, ArgumentReader& reader)
{
    for (int part = 0; part < 2 && a.ok; ++part)
    {
        if (part == 1)
        {
            if (i >= s.size() || s[i] != '.')
                break;
            ++i;
        }
        if (i < s.size() && s[i] == '*')
        {
            ++i;
            unsigned starPosition = 0;
            if (!ReadPosition(s, i, starPosition))
                a.ok = false;
            reader.Take(starPosition, "int");
        }
        else
        {
            unsigned ignored = 0;
            ReadNumber(s, i, ignored);
        }
    }
}

// The length modifier at i ("hh", "l"...), read past; empty when there is none.
std::string ReadLengthModifier(const std::string& s, std::size_t& i)
{
    for (const char* l : {"hh", "ll", "h", "l", "L", "q", "j", "z", "t"})
        if (s.compare(i, std::strlen(l), l) == 0)
        {
            i += std::strlen(l);
            return l;
        }
    return std::string();
}

// The type of argument a conversion reads; empty for %n, which writes through its
// argument, and for any the C library does not know.
std::string ConversionType(char c)
{
    if (c == 'd' || c == 'i')
        return "int";
    if (std::strchr("ouxX", c))
        return "uint";
    if (std::strchr("eEfFgGaA", c))
        return "double";
    if (c == 'c' || c == 'C')
        return "char";
    if (c == 's' || c == 'S')
        return "string";
    if (c == 'p')
        return "pointer";
    return std::string();
}

// Reads the directive whose % is at i - 1, up to its conversion, leaving i on it;
// false when it is no sound one (a.ok false then).
bool ReadDirective(const std::string& s, std::size_t& i, Arguments& a, ArgumentReader& reader)
{
    const std::size_t start = i - 1;
    unsigned position = 0;
    if (!ReadPosition(s, i, position))
    {
        a.ok = false;
        return false;
    }
    while (i < s.size() && s[i] != '\0' && std::strchr("-+ #0'I", s[i]))
        ++i;
    ReadWidthAndPrecision(s, i, a, reader);
    const std::string length = ReadLengthModifier(s, i);
    if (i >= s.size())
    {
        a.directives.push_back(s.substr(start, i - start));
        a.ok = false;
        return false;
    }
    const char c = s[i] == '\0' ? '?' : s[i];
    a.directives.push_back(s.substr(start, i + 1 - start));
    const std::string type = ConversionType(c);
    if (type.empty())
    {
        a.ok = false;
        return false;
    }
    reader.Take(position, length + type);
    return true;
}

Arguments ArgumentsOf(const std::string& s)
{
    Arguments a;
    ArgumentReader reader(a);
    for (std::size_t i = 0; i < s.size() && a.ok; ++i)
    {
        if (s[i] != '%')
            continue;
        if (++i >= s.size())
        {
            a.ok = false;  // a lone % at the end
            break;
        }
        if (s[i] == '%')
            continue;
        if (!ReadDirective(s, i, a, reader))
            break;
    }
    if (reader.Mixed())
        a.ok = false;
    std::sort(a.directives.begin(), a.directives.end());
    return a;
}

// ---- plural expressions ------------------------------------------------------------

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// ---- the .mo file -----------------------------------------------------------------

constexpr std::uint32_t MAGIC = 0x950412de;
constexpr std::uint32_t MAGIC_SWAPPED = 0xde120495;
constexpr std::size_t HEADER_SIZE = 28;

struct Reader
{
    const std::string& bytes;
    bool swapped = false;

    bool Word(std::size_t at, std::uint32_t& value) const
    {
        if (at > bytes.size() || bytes.size() - at < 4)
            return false;
        const auto b = [this, at](std::size_t i) { return std::uint32_t(static_cast<unsigned char>(bytes[at + i])); };
        value = swapped ? (b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3)) : (b(3) << 24 | b(2) << 16 | b(1) << 8 | b(0));
        return true;
    }

    // The string of table entry `index` of the table at `table`.
    bool String(std::uint32_t table, std::uint32_t index, std::string& text) const
    {
        std::uint32_t length = 0, offset = 0;
        const std::size_t entry = std::size_t(table) + std::size_t(index) * 8;
        if (!Word(entry, length) || !Word(entry + 4, offset))
            return false;
        // The format puts a zero byte after each string.
        if (offset > bytes.size() || bytes.size() - offset <= length || bytes[std::size_t(offset) + length] != '\0')
            return false;
        text.assign(bytes, offset, length);
        return true;
    }
};

void PutWord(std::string& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::vector<std::string> Split(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t zero; (zero = text.find('\0', from)) != std::string::npos; from = zero + 1)
        parts.push_back(text.substr(from, zero - from));
    parts.push_back(text.substr(from));
    return parts;
}

// The header without any Plural-Forms line, or `header` when its one line's
// expression is safe. A header with two is not trusted: with the first taken out, the
// second, never checked, would be the one read.
bool SafePluralHeader(std::string& header)
{
    const std::string key = "Plural-Forms:";
    const std::size_t at = header.find(key);
    if (at == std::string::npos)
        return true;
    const std::size_t end = header.find('\n', at);
    const std::string line =
        header.substr(at + key.size(), end == std::string::npos ? std::string::npos : end - at - key.size());
    bool safe = header.find(key, at + key.size()) == std::string::npos;
    const std::size_t n = line.find("nplurals=");
    const std::size_t p = line.find("plural=", n == std::string::npos ? 0 : n + 9);
    if (safe && n != std::string::npos && p != std::string::npos)
    {
        std::size_t i = n + 9;
        unsigned count = 0;
        std::string expression = line.substr(p + 7);
        const std::size_t semicolon = expression.find(';');
        if (semicolon != std::string::npos)
            expression.erase(semicolon);
        safe = ReadNumber(line, i, count) && count >= 1 && count <= 6 && dxIsSafePluralExpression(expression);
    }
    else
        safe = false;
    if (!safe)
        for (std::size_t from; (from = header.find(key)) != std::string::npos;)
        {
            const std::size_t to = header.find('\n', from);
            header.erase(from, to == std::string::npos ? std::string::npos : to + 1 - from);
        }
    return safe;
}

}  // namespace

bool dxIsSafePluralExpression(const std::string& e)
{
    if (e.size() > 256)
        return false;
    int depth = 0, questions = 0, colons = 0;
    bool any = false;
    for (std::size_t i = 0; i < e.size();)
    {
        const char c = e[i];
        if (IsSpace(c))
        {
            ++i;
            continue;
        }
        any = true;
        if (c == 'n' || std::isdigit(static_cast<unsigned char>(c)))
        {
            ++i;
            while (i < e.size() && std::isdigit(static_cast<unsigned char>(e[i])))
                ++i;
            if (i < e.size() && (std::isalpha(static_cast<unsigned char>(e[i])) || e[i] == '_'))
                return false;  // a name other than n
            continue;
        }
        if (c == '(' && ++depth > 16)
            return false;
        if (c == ')' && --depth < 0)
            return false;
        if (c == '/' || c == '%')
        {
            // Only by a number other than 0: no division by zero, whatever n is.
            std::size_t j = i + 1;
            while (j < e.size() && IsSpace(e[j]))
                ++j;
            unsigned divisor = 0;
            std::size_t k = j;
            if (!ReadNumber(e, k, divisor) || divisor == 0)
                return false;
            i = j;
            continue;
        }
        questions += c == '?';
        colons += c == ':';
        if (!std::strchr("()?:|&=!<>+-*", c))
            return false;
        ++i;
    }
    return any && depth == 0 && questions == colons && questions <= 16;
}

bool dxSameFormat(const std::string& original, const std::string& translation, bool pluralForm)
{
    // Most texts hold no conversion at all; they need no closer look.
    if (original.find('%') == std::string::npos && translation.find('%') == std::string::npos)
        return true;
    const Arguments a = ArgumentsOf(original);
    const Arguments b = ArgumentsOf(translation);
    // An original that is no sound format is never formatted (it would fail in
    // English too): its translation must hold the very same directives, no others.
    if (!a.ok)
        return a.directives == b.directives;
    if (!b.ok)
        return false;
    if (a.types == b.types)
        return true;
    if (!pluralForm)
        return false;
    // A plural form may leave out arguments at the end, never one in between.
    for (const auto& [position, type] : b.types)
    {
        const auto found = a.types.find(position);
        if (found == a.types.end() || found->second != type)
            return false;
    }
    for (const auto& [position, type] : a.types)
        if (b.types.count(position) == 0 && !b.types.empty() && position < b.types.rbegin()->first)
            return false;
    return true;
}

dxCatalogueCheck dxCheckCatalogue(const std::string& bytes)
{
    dxCatalogueCheck result;
    Reader reader{bytes};
    std::uint32_t magic = 0, count = 0, originals = 0, translations = 0;
    if (!reader.Word(0, magic) || (magic != MAGIC && magic != MAGIC_SWAPPED))
        return result;
    reader.swapped = magic == MAGIC_SWAPPED;
    if (!reader.Word(8, count) || !reader.Word(12, originals) || !reader.Word(16, translations) ||
        count > bytes.size() / 8)
        return result;

    std::vector<std::pair<std::string, std::string>> kept;
    bool pluralsSafe = true;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        std::string id, text;
        if (!reader.String(originals, i, id) || !reader.String(translations, i, text))
            return result;
        if (id.empty())
        {
            pluralsSafe = SafePluralHeader(text);
            result.pluralDropped = !pluralsSafe;
            kept.emplace_back(id, text);
            continue;
        }
        // "context\x04original": the context is no format.
        const std::size_t context = id.find('\x04');
        const std::vector<std::string> originalForms =
            Split(context == std::string::npos ? id : id.substr(context + 1));
        const std::vector<std::string> forms = Split(text);
        const bool plural = originalForms.size() > 1;
        bool same = !plural || pluralsSafe;
        for (std::size_t f = 0; f < forms.size() && same; ++f)
        {
            // Every form stands for the singular or the plural original.
            const std::string& singular = originalForms.front();
            const std::string& many = originalForms.back();
            same = plural ? (dxSameFormat(many, forms[f], true) || dxSameFormat(singular, forms[f], true))
                          : dxSameFormat(singular, forms[f]);
        }
        if (!same)
        {
            ++result.dropped;
            continue;
        }
        ++result.kept;
        kept.emplace_back(id, text);
    }
    // Rebuilt little-endian, without a hash table (the toolkit reads every entry).
    const std::uint32_t n = static_cast<std::uint32_t>(kept.size());
    std::string out;
    PutWord(out, MAGIC);
    PutWord(out, 0);
    PutWord(out, n);
    PutWord(out, HEADER_SIZE);
    PutWord(out, HEADER_SIZE + 8 * n);
    PutWord(out, 0);
    PutWord(out, 0);
    std::uint32_t offset = HEADER_SIZE + 16 * n;
    for (int table = 0; table < 2; ++table)
        for (const auto& entry : kept)
        {
            const std::string& s = table == 0 ? entry.first : entry.second;
            PutWord(out, static_cast<std::uint32_t>(s.size()));
            PutWord(out, offset);
            offset += static_cast<std::uint32_t>(s.size()) + 1;
        }
    for (int table = 0; table < 2; ++table)
        for (const auto& entry : kept)
        {
            out += table == 0 ? entry.first : entry.second;
            out += '\0';
        }
    result.catalogue = std::move(out);
    result.ok = true;
    return result;
}
