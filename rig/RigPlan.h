// The rig plan: a spreadsheet saved as CSV, one row per node, whose header names the
// command line's setting keys (any order, any subset) plus serial, mac and status.
// The plan is read as the spreadsheet wrote it (comma, semicolon or tab; UTF-8 with
// or without a byte-order mark, else Windows-1252; RFC 4180 quoting; CRLF or LF),
// checked as a whole, and filled in row by row as nodes are programmed, keeping
// every other byte of the file as it was.
//
// Values are in the notation of --set; an empty cell takes the setting from a base
// (a .kob file, else the node's own setting). Columns the plan does not know (notes,
// rack position) belong to the user and are never changed.
#pragma once

#include <wx/string.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

class dxKobli;
struct dxSettingInfo;
enum class dxKobliField;

// What a plan may hold at most; a larger one is refused whole.
constexpr std::size_t dxPLAN_MAX_ROWS = 10000;             // nodes (rows below the header)
constexpr std::size_t dxPLAN_MAX_LINE = 64 * 1024;         // bytes of one line of the file
constexpr std::size_t dxPLAN_MAX_SIZE = 64 * 1024 * 1024;  // bytes of the whole file

// The columns the program fills in itself (besides the setting keys of the table).
extern const char* const dxPLAN_SERIAL;  // "serial"
extern const char* const dxPLAN_MAC;     // "mac"
extern const char* const dxPLAN_STATUS;  // "status"

enum class dxPlanEncoding
{
    Utf8,         // no byte-order mark
    Utf8Bom,      // with one (a spreadsheet's "CSV UTF-8")
    Windows1252,  // not valid UTF-8: the Western Windows code page
};

// One finding of a check, placed where the spreadsheet shows it.
struct dxPlanMessage
{
    enum Level
    {
        Warning,  // shown; the plan may still be used
        Error,    // the plan is refused: nothing is programmed
    };
    Level level = Error;
    std::size_t row = 0;  // the spreadsheet's row number (1 = the header); 0 = the file as a whole
    std::string column;   // the header's text of the column (UTF-8); empty = the whole row
    wxString text;        // why, translated

    // "row 7, column port1.universe: <text>", "row 7: <text>" or just <text>.
    wxString Text() const;
};

// One cell to set: a row (index below the header) and the key its column names.
struct dxPlanCell
{
    std::size_t row;
    std::string key;    // a setting key, serial, mac or status
    std::string value;  // UTF-8, in the notation of --set
};

// What the program writes into a row once its node is programmed and verified.
struct dxPlanFill
{
    std::uint32_t serial = 0;
    std::array<std::uint8_t, 6> mac{};
    std::string status;  // dxPlanStatus(...)
};

class dxRigPlan
{
public:
    // Reads a plan from the file's bytes. False, with the reason in `why` (translated),
    // for a plan refused whole: binary data, more than dxPLAN_MAX_ROWS rows, a line over
    // dxPLAN_MAX_LINE bytes, broken quoting, a header naming no known key or one key
    // twice, a row with more cells than the header. On false the plan is empty.
    bool Parse(const std::string& bytes, wxString* why = nullptr);

    // The bytes Parse read.
    const std::string& Bytes() const { return m_Bytes; }
    char Delimiter() const { return m_Delimiter; }
    dxPlanEncoding Encoding() const { return m_Encoding; }

    // Columns of the header, in file order.
    std::size_t ColumnCount() const { return m_Columns.size(); }
    // The header's text (UTF-8, without surrounding spaces) and the key it names:
    // a setting key, serial, mac or status; empty for a column of the user's.
    const std::string& ColumnTitle(std::size_t column) const { return m_Columns[column].title; }
    const std::string& ColumnKey(std::size_t column) const { return m_Columns[column].key; }
    // The column of a key; -1 when the plan has none.
    int FindColumn(const std::string& key) const;

    // Rows below the header, in file order.
    std::size_t RowCount() const { return m_Rows.size(); }
    // The spreadsheet's number of a row (the header is row 1; blank lines count).
    std::size_t SheetRow(std::size_t row) const { return m_Rows[row].sheetRow; }
    // A cell's text as UTF-8; empty for a cell the row does not reach.
    const std::string& Cell(std::size_t row, std::size_t column) const;
    // A cell of a known key, without surrounding spaces; empty when absent.
    std::string Value(std::size_t row, const std::string& key) const;

    // The setting a column names; null for serial, mac, status and the user's columns.
    const dxSettingInfo* ColumnSetting(std::size_t column) const { return m_Columns[column].setting; }
    // The row's settings as --set assignments ("key=value"), one for each non-empty
    // cell of a setting key, in column order.
    std::vector<std::string> Assignments(std::size_t row) const;
    // The row's serial cell as a number; false when empty or not a number.
    bool Serial(std::size_t row, std::uint32_t& serial) const;
    // The row's mac cell ("02:00:00:12:34:56", also with "-"); false when empty or not one.
    bool Mac(std::size_t row, std::array<std::uint8_t, 6>& mac) const;
    // True when the row gives a value of the setting (a non-empty cell of one of its columns).
    bool Gives(std::size_t row, dxKobliField field) const;
    // The row whose serial cell holds `serial`; -1 when none.
    int FindSerial(std::uint32_t serial) const;
    // The first row whose serial cell is empty; -1 when every row has one.
    int FirstUnassigned() const;

    // The file's bytes with the row's serial, mac and status cells set (columns the
    // header lacks appended to the header and the row). Every other byte is as Parse
    // read it: cells, order, delimiter, quoting, encoding and line endings.
    std::string Filled(std::size_t row, const dxPlanFill& fill) const;
    // The file's bytes with the given cells set, under the same rules as Filled: a
    // column the header lacks is appended to the header (in the order of first
    // mention) and to the rows that set it. Of two cells of one place the later wins.
    std::string WithCells(const std::vector<dxPlanCell>& cells) const;

private:
    struct Column
    {
        std::string title;
        std::string key;
        const dxSettingInfo* setting;  // null for serial, mac, status and the user's columns
    };
    struct CellSpan
    {
        std::size_t begin;  // byte span in m_Bytes, quotes included
        std::size_t end;
        std::string text;  // UTF-8, unquoted
    };
    struct Row
    {
        std::size_t sheetRow;
        std::size_t end;  // where the row's line ending starts (or the end of the file)
        std::vector<CellSpan> cells;
    };
    std::string m_Bytes;
    char m_Delimiter = ',';
    dxPlanEncoding m_Encoding = dxPlanEncoding::Utf8;
    std::vector<Column> m_Columns;
    Row m_Header{};
    std::vector<Row> m_Rows;

    friend struct dxPlanReader;
};

// ---- checks -------------------------------------------------------------------------
// The whole plan, before anything is sent: each row through the device model's rules
// (as --set judges them), then across rows: one static address twice, one serial
// twice (errors), one name twice, static addresses in different networks, two input
// ports on one universe (warnings). `base` gives what empty cells leave (a .kob file);
// without one, a row is judged by what it sets itself. In row order.
std::vector<dxPlanMessage> dxCheckPlan(const dxRigPlan& plan, const dxKobli* base);
// True when one of `messages` is an error.
bool dxPlanRefused(const std::vector<dxPlanMessage>& messages);

// Applies a row on top of what `kobli` holds (the base, or the node's own settings)
// and checks the result as programming would. Empty when the node can take it, else
// every problem, placed in the row.
std::vector<dxPlanMessage> dxApplyPlanRow(const dxRigPlan& plan, std::size_t row, dxKobli& kobli);

// ---- the file -------------------------------------------------------------------------
// Reads the plan at `path` (at most dxPLAN_MAX_SIZE bytes). False with the reason.
bool dxLoadPlan(const wxString& path, dxRigPlan& plan, wxString* why);

// "programmed 2026-12-17 10:31" in local time: the status a row gets. Fixed English
// and digits, as the file is read by programs as much as by people.
std::string dxPlanStatus(std::time_t when);

// Writes the row's serial, mac and status into the plan file at `path`, replacing the
// file in one step (a reader sees the old or the new file, never a mix). When the
// file on disk is no longer what `plan` read, it is read and checked again (with
// `base`) and the row is written only if one row still says what `row` said. On
// success `plan` is the file as written and `row` the row's index in it. False, the
// file unchanged, with the reason.
bool dxWritePlanRow(const wxString& path, dxRigPlan& plan, std::size_t& row, const dxPlanFill& fill,
                    const dxKobli* base, wxString* why);

// Saves cells edited in the window into the plan file at `path`, in one step. Refused,
// the file unchanged, when the file on disk is no longer what `plan` read (someone
// else saved it: their work is not overwritten) or when the edited plan's check (with
// `base`) finds errors. On success `plan` is the file as written. False with the reason.
bool dxSavePlanCells(const wxString& path, dxRigPlan& plan, const std::vector<dxPlanCell>& cells, const dxKobli* base,
                     wxString* why);

// The lock file a spreadsheet keeps beside a file it has open (".~lock.NAME#"), and
// who holds it as the lock says ("Anna on stage-pc"); false when there is none.
bool dxPlanOpenInSpreadsheet(const wxString& path, wxString* holder = nullptr);
