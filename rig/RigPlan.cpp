// Reading the plan's CSV through libcsv, and writing cells back into its bytes.
//
// libcsv gives each cell's text but not where it lies in the file; writing back must
// keep every other byte. So the bytes are fed to it in pieces that end at each byte
// that can end a cell (the delimiter, CR, LF): a call back during a piece happened at
// that piece's last byte, which gives each cell's span.
#include "rig/RigPlan.h"

#include "device/KobliSettings.h"

#include <csv.h>

#include <wx/intl.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

const char* const dxPLAN_SERIAL = "serial";
const char* const dxPLAN_MAC = "mac";
const char* const dxPLAN_STATUS = "status";

wxString dxPlanMessage::Text() const
{
    if (row == 0)
        return text;
    if (column.empty())
        return wxString::Format(_("row %zu: %s"), row, text);
    return wxString::Format(_("row %zu, column %s: %s"), row, wxString::FromUTF8(column.c_str()), text);
}

namespace {

// Windows-1252's 0x80..0x9F; the five bytes it leaves undefined stay the C1 controls
// of the same code, as browsers read them.
const char16_t CP1252_HIGH[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void AppendUtf8(std::string& out, unsigned code)
{
    if (code < 0x80)
        out += char(code);
    else if (code < 0x800)
    {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    }
    else
    {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

std::string FromCp1252(const char* data, std::size_t size)
{
    std::string out;
    out.reserve(size);
    for (std::size_t i = 0; i < size; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if (c < 0x80)
            out += char(c);
        else if (c < 0xA0)
            AppendUtf8(out, CP1252_HIGH[c - 0x80]);
        else
            AppendUtf8(out, c);
    }
    return out;
}

// Text the program writes (ASCII in practice) in the file's own encoding; a character
// Windows-1252 has no code for becomes "?".
std::string ToFileEncoding(const std::string& utf8, dxPlanEncoding encoding)
{
    if (encoding != dxPlanEncoding::Windows1252)
        return utf8;
    std::string out;
    const wxString text = wxString::FromUTF8(utf8.c_str(), utf8.size());
    for (wxUniChar ch : text)
    {
        const unsigned code = ch.GetValue();
        if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        {
            out += char(code);
            continue;
        }
        const char16_t* found = std::find(std::begin(CP1252_HIGH), std::end(CP1252_HIGH), char16_t(code));
        out += found != std::end(CP1252_HIGH) ? char(0x80 + (found - CP1252_HIGH)) : '?';
    }
    return out;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsUtf8(const unsigned char* s, std::size_t n)
{
    for (std::size_t i = 0; i < n;)
    {
        const unsigned char c = s[i];
        if (c < 0x80)
        {
            ++i;
            continue;
        }
        std::size_t more = 0;
        unsigned min = 0, code = 0;
        if ((c & 0xE0) == 0xC0)
            more = 1, min = 0x80, code = c & 0x1F;
        else if ((c & 0xF0) == 0xE0)
            more = 2, min = 0x800, code = c & 0x0F;
        else if ((c & 0xF8) == 0xF0)
            more = 3, min = 0x10000, code = c & 0x07;
        else
            return false;
        if (i + more >= n)
            return false;
        for (std::size_t k = 1; k <= more; ++k)
        {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
            code = code << 6 | (s[i + k] & 0x3F);
        }
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += more + 1;
    }
    return true;
}

std::string Trim(const std::string& s)
{
    const std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return std::string();
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

std::string LowerAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

// The key a header's text names: a setting key of the table, or one the program fills.
std::string KnownKey(const std::string& title)
{
    const std::string key = LowerAscii(Trim(title));
    if (key == dxPLAN_SERIAL || key == dxPLAN_MAC || key == dxPLAN_STATUS)
        return key;
    return dxFindSetting(key.c_str()) ? key : std::string();
}

bool IsBlank(const std::string& text)
{
    return text.find_first_not_of(" \t") == std::string::npos;
}

// Line ends between `from` and `to`: CRLF, LF and a lone CR each end one line.
std::size_t LineEnds(const std::string& bytes, std::size_t from, std::size_t to)
{
    std::size_t n = 0;
    for (std::size_t i = from; i < to; ++i)
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')))
            ++n;
    return n;
}

int NoSpace(unsigned char)
{
    return 0;  // spaces are part of a cell: the reader keeps them, the checks trim them
}

}  // namespace

// The state of one pass of libcsv over the bytes.
struct dxPlanReader
{
    dxPlanReader(const std::string& data, dxPlanEncoding code) : bytes(data), encoding(code) {}

    const std::string& bytes;
    dxPlanEncoding encoding;
    std::size_t at = 0;         // the byte the piece being fed ends with
    std::size_t cellStart = 0;  // where the next cell starts (before skipping line ends)
    std::size_t sheetRow = 1;   // of the record being read
    std::size_t lastEnd = 0;    // where the previous record's line ending started
    bool firstRecord = true;
    std::size_t maxRecords = 0;  // stop after this many (0: read all)
    std::vector<dxRigPlan::CellSpan> cells;
    std::vector<dxRigPlan::Row> rows;

    static void OnCell(void* data, std::size_t size, void* self)
    {
        static_cast<dxPlanReader*>(self)->AddCell(static_cast<const char*>(data), size);
    }
    static void OnRow(int, void* self) { static_cast<dxPlanReader*>(self)->EndRow(); }

    void AddCell(const char* data, std::size_t size)
    {
        std::size_t begin = cellStart;
        if (cells.empty())
        {
            // A record starts after the previous one's line ending and any blank lines.
            while (begin < at && (bytes[begin] == '\r' || bytes[begin] == '\n'))
                ++begin;
            sheetRow += firstRecord ? LineEnds(bytes, cellStart, begin) : LineEnds(bytes, lastEnd, begin);
            firstRecord = false;
        }
        std::string text = encoding == dxPlanEncoding::Windows1252 ? FromCp1252(data, size) : std::string(data, size);
        cells.push_back({begin, at, std::move(text)});
        cellStart = at + 1;
    }

    void EndRow()
    {
        const std::size_t width = cells.size();
        rows.push_back({sheetRow, at, std::move(cells)});
        cells.clear();
        cells.reserve(width);  // the next row is most likely as wide
        lastEnd = at;
        cellStart = at + 1;
    }

    // The header's first record read with `delimiter`: how many of its cells name a known key.
    static std::size_t KnownKeysWith(const std::string& bytes, std::size_t from, dxPlanEncoding encoding,
                                     char delimiter, std::size_t& cells)
    {
        dxPlanReader reader(bytes, encoding);
        reader.maxRecords = 1;
        std::size_t bad = 0;
        reader.Run(from, delimiter, bad);
        const std::vector<dxRigPlan::CellSpan>& header = reader.rows.empty() ? reader.cells : reader.rows.front().cells;
        cells = header.size();
        return std::count_if(header.begin(), header.end(),
                             [](const dxRigPlan::CellSpan& c) { return !KnownKey(c.text).empty(); });
    }

    // False on broken quoting, with the row it was found in.
    bool Run(std::size_t from, char delimiter, std::size_t& badRow)
    {
        csv_parser parser;
        if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0)
            return false;
        csv_set_delim(&parser, static_cast<unsigned char>(delimiter));
        csv_set_space_func(&parser, NoSpace);
        cellStart = from;
        bool ok = true;
        std::size_t piece = from;
        for (std::size_t i = from; i < bytes.size() && ok; ++i)
        {
            const char c = bytes[i];
            if (c != delimiter && c != '\r' && c != '\n')
                continue;
            at = i;
            const std::size_t length = i + 1 - piece;
            ok = csv_parse(&parser, bytes.data() + piece, length, OnCell, OnRow, this) == length;
            piece = i + 1;
            if (maxRecords && rows.size() >= maxRecords)
            {
                csv_free(&parser);
                return true;
            }
        }
        if (ok && piece < bytes.size())
        {
            const std::size_t length = bytes.size() - piece;
            ok = csv_parse(&parser, bytes.data() + piece, length, OnCell, OnRow, this) == length;
        }
        at = bytes.size();
        if (ok)
            ok = csv_fini(&parser, OnCell, OnRow, this) == 0 && csv_error(&parser) == CSV_SUCCESS;
        csv_free(&parser);
        if (!ok)
            badRow = sheetRow + (cells.empty() ? LineEnds(bytes, lastEnd, std::min(at, bytes.size())) : 0);
        return ok;
    }
};

namespace {

// Refuses what no spreadsheet writes as CSV: control characters other than tab, CR
// and LF (a NUL in particular: UTF-16 text, an .xlsx, an image), and over-long lines.
bool CheckBytes(const std::string& bytes, std::size_t from, wxString& why)
{
    std::size_t lineStart = from, line = 1;
    for (std::size_t i = from; i < bytes.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == '\n')
        {
            lineStart = i + 1;
            ++line;
            continue;
        }
        if ((c < 0x20 && c != '\t' && c != '\r') || c == 0x7F)
        {
            why = _("The file holds binary data, not text: save the sheet as CSV.");
            return false;
        }
        if (i - lineStart >= dxPLAN_MAX_LINE)
        {
            why = wxString::Format(_("Line %zu is longer than %zu KiB: this is not a plan."), line,
                                   dxPLAN_MAX_LINE / 1024);
            return false;
        }
    }
    return true;
}

std::string KeyList()
{
    std::string keys;
    for (const dxSettingInfo& s : dxSETTINGS)
        keys += std::string(keys.empty() ? "" : ", ") + s.key;
    return keys + ", " + dxPLAN_SERIAL + ", " + dxPLAN_MAC + ", " + dxPLAN_STATUS;
}

}  // namespace

bool dxRigPlan::Parse(const std::string& bytes, wxString* why)
{
    *this = dxRigPlan();
    wxString reason;
    auto refuse = [&](const wxString& text) {
        *this = dxRigPlan();
        if (why)
            *why = text;
        return false;
    };
    if (bytes.size() > dxPLAN_MAX_SIZE)
        return refuse(wxString::Format(_("The file is larger than %zu MiB: this is not a plan."),
                                       dxPLAN_MAX_SIZE / (1024 * 1024)));

    std::size_t from = 0;
    dxPlanEncoding encoding = dxPlanEncoding::Utf8;
    const auto* u = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() >= 3 && u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF)
    {
        from = 3;
        encoding = dxPlanEncoding::Utf8Bom;
    }
    else if (!IsUtf8(u, bytes.size()))
        encoding = dxPlanEncoding::Windows1252;
    if (!CheckBytes(bytes, from, reason))
        return refuse(reason);
    if (bytes.find_first_not_of("\r\n \t", from) == std::string::npos)
        return refuse(_("The file is empty: a plan starts with a row naming its columns."));

    // The delimiter is the one that makes the header name the most known keys.
    char delimiter = 0;
    std::size_t bestKnown = 0, bestCells = 0;
    for (const char candidate : {',', ';', '\t'})
    {
        std::size_t cells = 0;
        const std::size_t known = dxPlanReader::KnownKeysWith(bytes, from, encoding, candidate, cells);
        if (known > bestKnown || (known == bestKnown && known > 0 && cells > bestCells))
            delimiter = candidate, bestKnown = known, bestCells = cells;
    }
    if (!delimiter)
        return refuse(wxString::Format(_("The first row names none of the columns a plan knows (%s)."),
                                       wxString::FromUTF8(KeyList().c_str())));

    dxPlanReader reader(bytes, encoding);
    std::size_t badRow = 0;
    if (!reader.Run(from, delimiter, badRow))
        return refuse(wxString::Format(_("Row %zu: a quoted cell is not closed as CSV needs (\"...\")."), badRow));

    m_Bytes = bytes;
    m_Delimiter = delimiter;
    m_Encoding = encoding;
    m_Header = std::move(reader.rows.front());
    for (std::size_t c = 0; c < m_Header.cells.size(); ++c)
    {
        const std::string key = KnownKey(m_Header.cells[c].text);
        if (!key.empty() && FindColumn(key) >= 0)
            return refuse(wxString::Format(_("Row %zu: the column %s appears twice."), m_Header.sheetRow,
                                           wxString::FromUTF8(key.c_str())));
        m_Columns.push_back({Trim(m_Header.cells[c].text), key, key.empty() ? nullptr : dxFindSetting(key.c_str())});
    }
    for (std::size_t r = 1; r < reader.rows.size(); ++r)
    {
        Row& row = reader.rows[r];
        if (std::all_of(row.cells.begin(), row.cells.end(), [](const CellSpan& c) { return IsBlank(c.text); }))
            continue;  // an empty row of the sheet: no node
        for (std::size_t c = m_Columns.size(); c < row.cells.size(); ++c)
            if (!IsBlank(row.cells[c].text))
                return refuse(wxString::Format(_("Row %zu has more cells than the first row names (%zu)."),
                                               row.sheetRow, m_Columns.size()));
        if (m_Rows.size() == dxPLAN_MAX_ROWS)
            return refuse(wxString::Format(_("The plan has more than %zu rows."), dxPLAN_MAX_ROWS));
        m_Rows.push_back(std::move(row));
    }
    return true;
}

int dxRigPlan::FindColumn(const std::string& key) const
{
    for (std::size_t c = 0; c < m_Columns.size(); ++c)
        if (m_Columns[c].key == key)
            return int(c);
    return -1;
}

const std::string& dxRigPlan::Cell(std::size_t row, std::size_t column) const
{
    static const std::string none;
    const std::vector<CellSpan>& cells = m_Rows[row].cells;
    return column < cells.size() ? cells[column].text : none;
}

std::string dxRigPlan::Value(std::size_t row, const std::string& key) const
{
    const int column = FindColumn(key);
    return column < 0 ? std::string() : Trim(Cell(row, std::size_t(column)));
}

std::vector<std::string> dxRigPlan::Assignments(std::size_t row) const
{
    // Each assignment built in one allocation: a plan asks this for each of up to ten
    // thousand rows.
    std::vector<std::string> assignments;
    assignments.reserve(m_Columns.size());
    for (std::size_t c = 0; c < m_Columns.size(); ++c)
    {
        if (!m_Columns[c].setting)
            continue;
        const std::string& cell = Cell(row, c);
        const std::size_t b = cell.find_first_not_of(" \t");
        if (b == std::string::npos)
            continue;
        const std::size_t length = cell.find_last_not_of(" \t") - b + 1;
        const std::string& key = m_Columns[c].key;
        std::string assignment;
        assignment.reserve(key.size() + 1 + length);
        assignment.append(key).append(1, '=').append(cell, b, length);
        assignments.push_back(std::move(assignment));
    }
    return assignments;
}

bool dxRigPlan::Serial(std::size_t row, std::uint32_t& serial) const
{
    const std::string text = Value(row, dxPLAN_SERIAL);
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long long value = std::stoull(text);
    if (value > 0xFFFFFFFFull)
        return false;
    serial = std::uint32_t(value);
    return true;
}

bool dxRigPlan::Mac(std::size_t row, std::array<std::uint8_t, 6>& mac) const
{
    const std::string text = LowerAscii(Value(row, dxPLAN_MAC));
    if (text.size() != 17)
        return false;
    for (std::size_t i = 0; i < 6; ++i)
    {
        const char hi = text[3 * i], lo = text[3 * i + 1];
        if (!std::isxdigit(static_cast<unsigned char>(hi)) || !std::isxdigit(static_cast<unsigned char>(lo)) ||
            (i < 5 && text[3 * i + 2] != ':' && text[3 * i + 2] != '-'))
            return false;
        auto nibble = [](char c) { return unsigned(c <= '9' ? c - '0' : c - 'a' + 10); };
        mac[i] = std::uint8_t(nibble(hi) << 4 | nibble(lo));
    }
    return true;
}

bool dxRigPlan::Gives(std::size_t row, dxKobliField field) const
{
    for (std::size_t c = 0; c < m_Columns.size(); ++c)
        if (m_Columns[c].setting && m_Columns[c].setting->field == field && !IsBlank(Cell(row, c)))
            return true;
    return false;
}

int dxRigPlan::FindSerial(std::uint32_t serial) const
{
    for (std::size_t r = 0; r < m_Rows.size(); ++r)
    {
        std::uint32_t s = 0;
        if (Serial(r, s) && s == serial)
            return int(r);
    }
    return -1;
}

int dxRigPlan::FirstUnassigned() const
{
    for (std::size_t r = 0; r < m_Rows.size(); ++r)
        if (Value(r, dxPLAN_SERIAL).empty())
            return int(r);
    return -1;
}

namespace {
struct Edit
{
    std::size_t at;
    std::size_t erase;
    std::string insert;
};

std::string MacText(const std::array<std::uint8_t, 6>& m)
{
    char text[18];
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", m[0], m[1], m[2], m[3], m[4], m[5]);
    return text;
}
}  // namespace

std::string dxRigPlan::Filled(std::size_t row, const dxPlanFill& fill) const
{
    return WithCells({
        {row, dxPLAN_SERIAL, std::to_string(fill.serial)},
        {row, dxPLAN_MAC, MacText(fill.mac)},
        {row, dxPLAN_STATUS, fill.status},
    });
}

std::string dxRigPlan::WithCells(const std::vector<dxPlanCell>& cells) const
{
    // A cell keeps its quotes when it had them; a value that needs quotes gets them.
    auto cellBytes = [&](const std::string& value, bool quoted) {
        const std::string bytes = ToFileEncoding(value, m_Encoding);
        if (!quoted && bytes.find_first_of(std::string("\"\r\n") + m_Delimiter) == std::string::npos)
            return bytes;
        std::string out(bytes.size() * 2 + 2, '\0');
        out.resize(csv_write(&out[0], out.size(), bytes.data(), bytes.size()));
        return out;
    };

    // Columns of keys the header lacks go after the header's own, in order of mention.
    std::vector<std::string> appended;
    auto columnOf = [&](const std::string& key) {
        const int column = FindColumn(key);
        if (column >= 0)
            return std::size_t(column);
        auto at = std::find(appended.begin(), appended.end(), key);
        if (at == appended.end())
            at = appended.insert(appended.end(), key);
        return m_Columns.size() + std::size_t(at - appended.begin());
    };
    std::map<std::size_t, std::map<std::size_t, std::string>> byRow;  // row, column, value
    for (const dxPlanCell& cell : cells)
        if (cell.row < m_Rows.size())
            byRow[cell.row][columnOf(cell.key)] = cell.value;

    std::vector<Edit> edits;
    std::string headerAppend;
    for (const std::string& key : appended)
        headerAppend += m_Delimiter + cellBytes(key, false);
    for (const auto& [row, values] : byRow)
    {
        const Row& r = m_Rows[row];
        std::string rowAppend;
        std::size_t reached = r.cells.size();
        for (const auto& [column, value] : values)
        {
            if (column < r.cells.size())
            {
                const CellSpan& cell = r.cells[column];
                const bool quoted = cell.end > cell.begin && m_Bytes[cell.begin] == '"';
                edits.push_back({cell.begin, cell.end - cell.begin, cellBytes(value, quoted)});
                continue;
            }
            for (; reached < column; ++reached)
                rowAppend += m_Delimiter;
            rowAppend += m_Delimiter + cellBytes(value, false);
            ++reached;
        }
        if (!rowAppend.empty())
            edits.push_back({r.end, 0, rowAppend});
    }
    if (!headerAppend.empty())
        edits.push_back({m_Header.end, 0, headerAppend});

    // From the end backwards; of two edits at one place the later one first, so that
    // a cell filled at the end of a row stays before the cells appended after it.
    std::reverse(edits.begin(), edits.end());
    std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.at > b.at; });
    std::string out = m_Bytes;
    for (const Edit& e : edits)
        out.replace(e.at, e.erase, e.insert);
    // A Windows-1252 file whose last bytes outside UTF-8 were in the cells just
    // replaced would read as UTF-8 next time, and its other cells ("Ã©" becoming "é")
    // would change: such a file is written as UTF-8 with a byte order mark instead,
    // every cell as it was.
    const auto* u = reinterpret_cast<const unsigned char*>(out.data());
    if (m_Encoding == dxPlanEncoding::Windows1252 &&
        std::any_of(u, u + out.size(), [](unsigned char c) { return c >= 0x80; }) && IsUtf8(u, out.size()))
        out = "\xEF\xBB\xBF" + FromCp1252(out.data(), out.size());
    return out;
}
