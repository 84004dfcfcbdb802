/*
 * Tests for dxRigPlan, which reads a CSV rig plan, checks its rows and writes chosen cells back,
 * keeping every other byte of the file as it was. Parsing fixes the delimiter, the encoding, the
 * column keys and the rows. Filled and WithCells turn the parsed plan back into bytes, and
 * dxCheckPlan and dxApplyPlanRow judge rows against a node's settings. The file functions (load,
 * write a row, save cells) run on a temporary folder and read the file again before they write.
 * The golden files are compared byte for byte against the bytes produced.
 */
#include "rig/RigPlan.h"

#include "device/SafeFile.h"
#include "config/ConfigFile.h"
#include "device/Kobli.h"
#include "tests/support/GuiTest.h"

#include <gtest/gtest.h>

#include <wx/datetime.h>
#include <wx/dir.h>
#include <wx/ffile.h>

#include <cstdlib>
#include <string>

namespace {

std::string Golden(const char* name)
{
    // Without the variable the relative path "tests" resolves against the working directory, so
    // the tests must then run from the directory that holds it.
    const char* root = std::getenv("KOBLI_TEST_DATA");
    return dxReadFileBytes(wxString(root ? root : "tests") + "/rig/plans/" + name);
}

void WriteBytes(const wxString& path, const std::string& bytes)
{
    // ASSERT_TRUE in a void helper returns only from the helper, so a test calling it goes on
    // after a failed write.
    ASSERT_TRUE(bxWriteFileSafely(path, bytes.data(), bytes.size()));
}

std::string Utf8(const wxString& s)
{
    // Converting to UTF-8 lets results be compared with byte-string literals that spell non-ASCII
    // characters as UTF-8 escapes.
    return std::string(s.utf8_str());
}

// 2026-12-17 10:31 on this machine's clock, as the loop would take it.
std::time_t FixedTime()
{
    // wxDateTime built this way is local time, and GetTicks turns it into epoch seconds, so the
    // status text comes out with the same wall-clock minute in any time zone.
    return wxDateTime(17, wxDateTime::Dec, 2026, 10, 31).GetTicks();
}

dxPlanFill Fill(std::uint32_t serial, std::array<std::uint8_t, 6> mac)
{
    // The status comes from the fixed time, not the clock, so a filled row matches its golden file
    // byte for byte.
    return {serial, mac, dxPlanStatus(FixedTime())};
}

// Every message as its text, "E " or "W " in front.
std::vector<std::string> Texts(const std::vector<dxPlanMessage>& messages)
{
    // Only Error gets "E "; every other level is shown as "W ".
    std::vector<std::string> texts;
    for (const dxPlanMessage& m : messages)
        texts.push_back((m.level == dxPlanMessage::Error ? "E " : "W ") + Utf8(m.Text()));
    return texts;
}

bool HasText(const std::vector<dxPlanMessage>& messages, const std::string& wanted)
{
    // Matches a whole message exactly, where the other checks look for a piece of the dump with
    // find.
    for (const std::string& t : Texts(messages))
        if (t == wanted)
            return true;
    return false;
}

std::string Dump(const std::vector<dxPlanMessage>& messages)
{
    // One message per line, used only as failure output.
    std::string all;
    for (const std::string& t : Texts(messages))
        all += t + "\n";
    return all;
}

}  // namespace

TEST(RigPlanTest, StatusIsFixedEnglishWithTheTimeGiven)
{
    // The status depends only on the time passed in, never on the current clock.
    EXPECT_EQ(dxPlanStatus(FixedTime()), "programmed 2026-12-17 10:31");
}

// The three spreadsheet families: read, one row filled in, and every byte but the
// filled cells (and the columns appended) as the spreadsheet wrote it.
struct GoldenCase
{
    const char* name;
    const char* file;
    const char* filled;
    char delimiter;
    dxPlanEncoding encoding;
    std::size_t rows;
    // A zero-based index into the data rows, the header not counted.
    std::size_t row;  // the row filled in
    // The row number the spreadsheet shows, with the header as 1. Blank lines count and quoted
    // line breaks do not: in the LibreOffice plan data row 2 is sheet row 5, because a blank line
    // comes before it.
    std::size_t sheetRow;
    std::uint32_t serial;
    std::array<std::uint8_t, 6> mac;
};

// Empty fixture, needed only so each GoldenCase runs as its own test.
class RigPlanGolden : public testing::TestWithParam<GoldenCase>
{
};

TEST_P(RigPlanGolden, ReadsAndWritesBackByteForByte)
{
    const GoldenCase& c = GetParam();
    const std::string bytes = Golden(c.file);
    ASSERT_FALSE(bytes.empty());
    dxRigPlan plan;
    wxString why;
    // why holds the refusal text, streamed so a failing parse shows its reason.
    ASSERT_TRUE(plan.Parse(bytes, &why)) << why;
    EXPECT_EQ(plan.Delimiter(), c.delimiter);
    EXPECT_EQ(plan.Encoding(), c.encoding);
    EXPECT_EQ(plan.RowCount(), c.rows);
    EXPECT_EQ(plan.SheetRow(c.row), c.sheetRow);
    // Filled returns the whole file's bytes with the row filled in; it does not touch the disk.
    EXPECT_EQ(plan.Filled(c.row, Fill(c.serial, c.mac)), Golden(c.filled));
}

// Each instance takes its name from the name field, which holds only letters as gtest's test names
// require.
INSTANTIATE_TEST_SUITE_P(Spreadsheets, RigPlanGolden,
                         testing::Values(
                             // Windows-1252, semicolon, CRLF, a trailing row of separators (no node).
                             GoldenCase{"ExcelGerman",
                                        "excel-de.csv",
                                        "excel-de.filled.csv",
                                        ';',
                                        dxPlanEncoding::Windows1252,
                                        3,
                                        1,
                                        3,
                                        4711,
                                        {0x02, 0, 0, 0, 0x12, 0x67}},
                             // UTF-8 with a byte-order mark, CRLF, no line ending at the end, no serial/mac/status yet.
                             GoldenCase{"ExcelUtf8",
                                        "excel-utf8.csv",
                                        "excel-utf8.filled.csv",
                                        ',',
                                        dxPlanEncoding::Utf8Bom,
                                        3,
                                        2,
                                        4,
                                        9,
                                        {0x02, 0, 0, 0, 0, 0x09}},
                             // UTF-8, comma, LF, a quoted line break, a blank line, a quoted empty cell.
                             GoldenCase{"LibreOffice",
                                        "libreoffice.csv",
                                        "libreoffice.filled.csv",
                                        ',',
                                        dxPlanEncoding::Utf8,
                                        3,
                                        1,
                                        3,
                                        77,
                                        {0x02, 0, 0, 0, 0, 0x4d}}),
                         [](const testing::TestParamInfo<GoldenCase>& param) { return std::string(param.param.name); });

TEST(RigPlanTest, CellsAsTheSpreadsheetShowsThem)
{
    dxRigPlan plan;
    ASSERT_TRUE(plan.Parse(Golden("excel-de.csv")));
    EXPECT_EQ(plan.ColumnTitle(0), "Name");
    // Keys are the titles lowercased: "Name" becomes "name".
    EXPECT_EQ(plan.ColumnKey(0), "name");
    EXPECT_EQ(plan.ColumnKey(5), "port1.universe");
    // A column whose title is no known key gets an empty key and is left as the user's own.
    EXPECT_EQ(plan.ColumnKey(7), "");  // the user's notes
    EXPECT_EQ(plan.Cell(0, 0), "B\xc3\xbchne links");
    EXPECT_EQ(plan.Cell(0, 7), "Rack 1 \xe2\x80\x93 oben");  // 0x96, Windows-1252's en dash
    // A semicolon inside a cell of a semicolon-separated plan, so the file must quote that cell.
    EXPECT_EQ(plan.Cell(1, 7), "Rack 2; unten");
    // Only keyed columns appear, as key=value, in column order; the notes column is left out.
    EXPECT_EQ(plan.Assignments(2),
              (std::vector<std::string>{"name=Truss 3", "ip=10.0.0.13", "mask=255.255.255.0", "port1.mode=input",
                                        "port1.protocol=sACN", "port1.universe=5", "port2.universe=6"}));
    // The first row whose serial is empty; row 0 of this plan has none.
    EXPECT_EQ(plan.FirstUnassigned(), 0);

    ASSERT_TRUE(plan.Parse(Golden("libreoffice.csv")));
    EXPECT_EQ(plan.Cell(0, 3), "hangs high,\nneeds the long ladder");
    EXPECT_EQ(plan.Cell(2, 3), "He said \"fine\"");
    EXPECT_EQ(plan.SheetRow(2), 5u);  // the quoted line break is no row of the sheet, the blank line is
}

TEST(RigPlanTest, DelimiterAndHeaderAsWritten)
{
    dxRigPlan plan;
    // A tab-separated sheet; header keys in any case with spaces around.
    ASSERT_TRUE(plan.Parse("  NAME \t Port1.Universe\tnotes, more\nA\t3\tx, y\n"));
    EXPECT_EQ(plan.Delimiter(), '\t');
    // The third column has no key, so only two assignments result.
    EXPECT_EQ(plan.Assignments(0), (std::vector<std::string>{"name=A", "port1.universe=3"}));
    EXPECT_EQ(plan.Cell(0, 2), "x, y");
    // Commas inside the user's cells do not make a semicolon plan a comma one.
    ASSERT_TRUE(plan.Parse("name;ip;notes, more, and more\nA;10.0.0.1;a, b, c\n"));
    EXPECT_EQ(plan.Delimiter(), ';');
    // A serial already filled in finds its row.
    ASSERT_TRUE(plan.Parse("name,serial\nA,12\nB,\nC,7\n"));
    // FindSerial returns the data-row index, with -1 when no row holds that serial.
    EXPECT_EQ(plan.FindSerial(7), 2);
    EXPECT_EQ(plan.FindSerial(8), -1);
    // Row 0 already has serial 12, so row 1 is the first without one.
    EXPECT_EQ(plan.FirstUnassigned(), 1);
}

TEST(RigPlanTest, RefusesWhatIsNoPlan)
{
    // dxPLAN_MAX_ROWS + 1 data rows, one past the limit; exactRows below holds exactly the limit.
    std::string manyRows = "name\n";
    for (std::size_t i = 0; i <= dxPLAN_MAX_ROWS; ++i)
        manyRows += "n" + std::to_string(i) + "\n";
    std::string exactRows = "name\n";
    for (std::size_t i = 0; i < dxPLAN_MAX_ROWS; ++i)
        exactRows += "n" + std::to_string(i) + "\n";
    const struct
    {
        const char* what;
        std::string bytes;
        const char* reason;  // a piece of the message
    } cases[] = {
        {"binary", std::string("name,ip\n\0\x01\x02", 11), "binary"},
        {"UTF-16", std::string("n\0a\0m\0e\0\n\0", 10), "binary"},
        {"too many rows", manyRows, "more than 10000 rows"},
        {"long line", "name,notes\nA," + std::string(dxPLAN_MAX_LINE + 1, 'x') + "\n", "Line 2 is longer than 64 KiB"},
        {"no known key", "Bezeichnung;Adresse\nA;B\n", "names none of the columns"},
        {"empty", "\r\n\r\n", "empty"},
        {"more cells than header", "name,ip\nA,10.0.0.1,extra\n", "Row 2 has more cells"},
        {"open quote", "name,notes\nA,\"never closed\n", "Row 2: a quoted cell is not closed"},
        {"stray quote", "name,notes\nA,\"closed\"x\n", "Row 2: a quoted cell"},
        {"one key twice", "name,IP,ip\nA,1,2\n", "the column ip appears twice"},
    };
    for (const auto& c : cases)
    {
        dxRigPlan plan;
        wxString why;
        EXPECT_FALSE(plan.Parse(c.bytes, &why)) << c.what;
        EXPECT_NE(Utf8(why).find(c.reason), std::string::npos) << c.what << ": " << why;
        // A refused parse leaves no rows behind.
        EXPECT_EQ(plan.RowCount(), 0u) << c.what;
    }
    dxRigPlan plan;
    // The limit itself is still accepted: only one row more is refused.
    EXPECT_TRUE(plan.Parse(exactRows));
    EXPECT_EQ(plan.RowCount(), dxPLAN_MAX_ROWS);
    // Empty cells beyond the header lose nothing and are no reason to refuse.
    EXPECT_TRUE(plan.Parse("name,ip\nA,10.0.0.1,,\n"));
}

// The cells the program fills are placed whatever the row lacks; nothing else moves.
TEST(RigPlanTest, FillsShortRowsAndKeepsQuotes)
{
    dxRigPlan plan;
    // The header has status but lacks serial and mac, and row A has only its name.
    ASSERT_TRUE(plan.Parse("name,notes,status\nA\nB,\"x\",\"old\"\n"));
    const dxPlanFill fill{5, {1, 2, 3, 4, 5, 6}, "programmed 2026-12-17 10:31"};
    // Row A is padded with an empty notes cell so the status lands in its column. serial and mac
    // are appended to the header and to the filled row only, the MAC as colon-separated hex pairs,
    // and row B stays as it was.
    EXPECT_EQ(plan.Filled(0, fill), "name,notes,status,serial,mac\nA,,programmed 2026-12-17 10:31,5,01:02:03:04:05:06\n"
                                    "B,\"x\",\"old\"\n");
    // Row B's quoted status keeps its quotes with the new value in them.
    EXPECT_EQ(plan.Filled(1, fill), "name,notes,status,serial,mac\nA\n"
                                    "B,\"x\",\"programmed 2026-12-17 10:31\",5,01:02:03:04:05:06\n");
    // Filled twice (the node programmed again): the second fill replaces the first.
    ASSERT_TRUE(plan.Parse(plan.Filled(0, fill)));
    // The header already has serial and mac from the first fill, so nothing is appended again and
    // the row's values are replaced.
    const dxPlanFill again{6, {1, 2, 3, 4, 5, 7}, "programmed 2026-12-18 08:00"};
    EXPECT_EQ(plan.Filled(0, again),
              "name,notes,status,serial,mac\nA,,programmed 2026-12-18 08:00,6,01:02:03:04:05:07\n"
              "B,\"x\",\"old\"\n");
}

// Cells edited in the window: in place, quoted as needed, columns the header lacks
// appended once, in the order they were first set; every other byte kept.
TEST(RigPlanTest, SetsEditedCellsInPlace)
{
    // 0xFC on its own is not valid UTF-8, so this plan reads as Windows-1252.
    const std::string plan1252 = "name;ip;notes\r\nB\xfchne;10.0.0.1;\"a;b\"\r\nC;10.0.0.2;\r\n";
    struct Case
    {
        const char* what;
        std::string bytes;
        std::vector<dxPlanCell> cells;
        std::string wanted;
    };
    // In the appended-columns case port1.universe is mentioned before ip, which sets the header's
    // order, and row B gets no trailing empty ip cell. In the last case the replaced cell would
    // leave bytes that read as UTF-8, so the output is written as UTF-8 with a byte-order mark and
    // the old Windows-1252 bytes are re-encoded.
    const Case cases[] = {
        {"one cell", "name,ip\nA,10.0.0.1\nB,10.0.0.2\n", {{1, "ip", "10.0.0.9"}}, "name,ip\nA,10.0.0.1\nB,10.0.0.9\n"},
        {"a value that needs quotes gets them",
         "name,ip\nA,10.0.0.1\n",
         {{0, "name", "Truss, left"}},
         "name,ip\n\"Truss, left\",10.0.0.1\n"},
        {"a quoted cell stays quoted, emptied cells too",
         "name,ip\n\"A\",\"10.0.0.1\"\n",
         {{0, "ip", ""}},
         "name,ip\n\"A\",\"\"\n"},
        {"missing columns appended once, in order of mention",
         "name\nA\nB\n",
         {{1, "port1.universe", "4"}, {0, "ip", "10.0.0.3"}, {0, "port1.universe", "5"}},
         "name,port1.universe,ip\nA,5,10.0.0.3\nB,4\n"},
        {"the later of two edits of a cell wins", "name\nA\n", {{0, "name", "X"}, {0, "name", "Y"}}, "name\nY\n"},
        {"a row beyond the plan is ignored", "name\nA\n", {{5, "name", "X"}}, "name\nA\n"},
        {"delimiter, line endings, encoding and the user's cells kept",
         plan1252,
         {{1, "name", "D\xc3\xbc"}},
         "name;ip;notes\r\nB\xfchne;10.0.0.1;\"a;b\"\r\nD\xfc;10.0.0.2;\r\n"},
        {"Windows-1252 that would read as UTF-8 once the cell is replaced: UTF-8 with a mark",
         "name;status\r\n\xc3\xa9"
         "cran;gepr\xfc"
         "ft\r\n",  // "Ã©cran", "geprüft"
         {{0, "status", "ok"}},
         "\xef\xbb\xbfname;status\r\n\xc3\x83\xc2\xa9"
         "cran;ok\r\n"},
    };
    for (const Case& c : cases)
    {
        dxRigPlan plan;
        ASSERT_TRUE(plan.Parse(c.bytes)) << c.what;
        // WithCells applies the edits in the order given and returns the bytes, so a later edit of
        // the same cell overwrites an earlier one.
        EXPECT_EQ(plan.WithCells(c.cells), c.wanted) << c.what;
    }
}

// ---- checks ---------------------------------------------------------------------

TEST(RigPlanCheckTest, EachRowThroughTheModelsRules)
{
    dxRigPlan plan;
    ASSERT_TRUE(plan.Parse("name,ip,mask,led,port1.protocol,port1.universe,notes\n"
                           "A,10.0.0.1,255.255.255.0,off,sACN,1,\n"
                           "B,10.0.0.2,255.255.255.0,off,sACN,99999,\n"
                           "C,10.0.0.300,255.255.255.0,off,sACN,2,\n"
                           "D,10.0.0.4,255.255.255.0,600,sACN,3,\n"
                           "E,10.0.0.5,255.255.255.0,off,ArtNet,1.2,\n"
                           "F,10.0.0.6,255.255.255.0,off,sACN,1.2,\n"));
    // No base file: cells are judged only against each other and the model's rules.
    const std::vector<dxPlanMessage> messages = dxCheckPlan(plan, nullptr);
    // True when any message is an Error.
    EXPECT_TRUE(dxPlanRefused(messages));
    const std::string all = Dump(messages);
    EXPECT_TRUE(HasText(messages, "E row 3, column port1.universe: '99999' is not a universe number")) << all;
    EXPECT_NE(all.find("E row 4, column ip: '10.0.0.300'"), std::string::npos) << all;
    EXPECT_NE(all.find("E row 5, column led: '600'"), std::string::npos) << all;
    EXPECT_NE(all.find("E row 7, column port1.universe: '1.2' uses the SubNet.Universe form"), std::string::npos)
        << all;
    // Messages use sheet rows, so data row 0 is "row 2"; row A is valid and gets no message. Row 6
    // is valid too: ArtNet accepts "1.2", while sACN in row 7 does not.
    EXPECT_EQ(all.find("row 2"), std::string::npos) << all;
    EXPECT_EQ(all.find("row 6"), std::string::npos) << all;
}

TEST(RigPlanCheckTest, AcrossRows)
{
    dxRigPlan plan;
    ASSERT_TRUE(plan.Parse("name,ip,mask,port1.mode,port1.protocol,port1.universe,port2.mode,port2.protocol,"
                           "port2.universe,serial\n"
                           "A,10.0.0.1,255.255.255.0,input,sACN,1,output,sACN,2,100\n"
                           "B,10.0.0.1,255.255.255.0,output,sACN,3,output,sACN,4,\n"
                           "A,10.0.0.3,255.255.255.0,output,sACN,5,input,sACN,1,100\n"
                           "D,10.0.1.4,255.255.255.0,input,sACN,7,input,sACN,7,\n"
                           "E,10.0.0.5,255.255.255.0,output,sACN,1,output,sACN,1,x1\n"));
    const std::vector<dxPlanMessage> messages = dxCheckPlan(plan, nullptr);
    const std::string all = Dump(messages);
    // A duplicate address is an Error; a duplicate name below is only a Warning.
    EXPECT_TRUE(HasText(messages, "E row 3, column ip: 10.0.0.1 is also the address of row 2.")) << all;
    EXPECT_TRUE(HasText(messages, "E row 4, column serial: serial 100 is also in row 2.")) << all;
    EXPECT_TRUE(HasText(messages, "W row 4, column name: the name \"A\" is also in row 2.")) << all;
    // Two inputs on one protocol and universe give a Warning. Outputs sharing a universe, as in
    // row E, give nothing.
    EXPECT_TRUE(HasText(messages, "W row 4, column port2.universe: an input on sACN universe 1, as in row 2: two "
                                  "sources for one universe."))
        << all;
    EXPECT_TRUE(HasText(messages, "W row 5, column port2.universe: both ports are inputs on sACN universe 7: two "
                                  "sources for one universe."))
        << all;
    // The network is compared with the first row's address and mask.
    EXPECT_TRUE(HasText(messages, "W row 5, column ip: 10.0.1.4/255.255.255.0 is in another network than row 2 "
                                  "(10.0.0.0/255.255.255.0)."))
        << all;
    // A serial that is not a number is an Error.
    EXPECT_TRUE(HasText(messages, "E row 6, column serial: 'x1' is not a serial number.")) << all;
    // Outputs on one universe are fine; so is row 6 otherwise.
    EXPECT_EQ(all.find("row 6, column port"), std::string::npos) << all;
    // In row order.
    for (std::size_t i = 1; i < messages.size(); ++i)
        EXPECT_LE(messages[i - 1].row, messages[i].row);
}

// What empty cells leave: a base file's settings, else nothing the plan can judge.
TEST(RigPlanCheckTest, EmptyCellsTakeTheBase)
{
    dxRigPlan plan;
    // Static addresses without a mask: only a base says whether the node has one.
    ASSERT_TRUE(plan.Parse("name,ip\nA,10.0.0.1\nB,10.0.0.2\n"));
    // Without a base there is no mask to judge a static address against, so nothing is refused.
    EXPECT_FALSE(dxPlanRefused(dxCheckPlan(plan, nullptr))) << Dump(dxCheckPlan(plan, nullptr));

    dxKobli base;  // dynamic: mask 0.0.0.0
    const std::vector<dxPlanMessage> withBase = dxCheckPlan(plan, &base);
    EXPECT_TRUE(dxPlanRefused(withBase));
    EXPECT_NE(Dump(withBase).find("row 2"), std::string::npos) << Dump(withBase);

    base.m_SubnetMask.SetValue("255.0.0.0");
    base.m_IpAddress.SetValue("10.0.0.99");
    // With a static mask and address in the base, the plan's empty cells take them and the rows
    // pass.
    EXPECT_FALSE(dxPlanRefused(dxCheckPlan(plan, &base))) << Dump(dxCheckPlan(plan, &base));

    // A row applied on top of a node's settings: its cells win, empty ones keep the node's.
    dxKobli node;
    node.m_SubnetMask.SetValue("255.0.0.0");
    node.m_IpAddress.SetValue("10.9.9.9");
    node.m_LedAddress.SetValue(7);
    // An empty vector means the row was applied without a message.
    EXPECT_TRUE(dxApplyPlanRow(plan, 1, node).empty());
    EXPECT_EQ(node.m_DeviceName.GetValue(), "B");
    EXPECT_EQ(node.m_IpAddress.GetValue(), "10.0.0.2");
    // The plan has no led column, so the node's own value of 7 is kept.
    EXPECT_EQ(node.m_LedAddress.GetValue(), 7u);

    // address=static where no address is given or left: --set's own words.
    ASSERT_TRUE(plan.Parse("name,address\nA,static\n"));
    dxKobli dynamic;
    const std::vector<dxPlanMessage> refused = dxApplyPlanRow(plan, 0, dynamic);
    ASSERT_EQ(refused.size(), 1u);
    // Text() has no level prefix; that prefix comes only from Texts above.
    EXPECT_EQ(Utf8(refused[0].Text()), "row 2, column address: static needs ip and mask (not both 0.0.0.0)");
}

// ---- the file ---------------------------------------------------------------------

TEST(RigPlanFileTest, WritesARowBackInPlace)
{
    dxTempDir dir;
    const wxString path = dir.File("rig.csv");
    WriteBytes(path, Golden("excel-de.csv"));
    dxRigPlan plan;
    wxString why;
    ASSERT_TRUE(dxLoadPlan(path, plan, &why)) << why;
    // Passed by reference: after the write it holds the row's index in the file as written, which
    // may differ when the file changed on disk.
    std::size_t row = 1;
    ASSERT_TRUE(dxWritePlanRow(path, plan, row, Fill(4711, {0x02, 0, 0, 0, 0x12, 0x67}), nullptr, &why)) << why;
    EXPECT_EQ(dxReadFileBytes(path), Golden("excel-de.filled.csv"));
    EXPECT_EQ(row, 1u);
    // After the write, the plan is the parsed content of the written file.
    EXPECT_EQ(plan.FindSerial(4711), 1);  // the plan is the file as written
    // Nothing else was left in the folder.
    wxArrayString files;
    // wxDIR_HIDDEN makes hidden files count too, so exactly one file shows no temporary or backup
    // file was left behind.
    EXPECT_EQ(wxDir::GetAllFiles(dir.Path(), &files, "", wxDIR_FILES | wxDIR_HIDDEN), 1u);
}

TEST(RigPlanFileTest, AFileChangedOnDiskIsReadAgainFirst)
{
    dxTempDir dir;
    const wxString path = dir.File("rig.csv");
    const std::string original = "name,ip,notes\nA,10.0.0.1,\nB,10.0.0.2,\n";
    WriteBytes(path, original);
    dxRigPlan plan;
    ASSERT_TRUE(dxLoadPlan(path, plan, nullptr));
    const dxPlanFill fill{3, {2, 0, 0, 0, 0, 3}, "programmed 2026-12-17 10:31"};

    // The user added a row above and a note meanwhile: their file is kept and the row found.
    WriteBytes(path, "name,ip,notes\nZ,10.0.0.9,new\nA,10.0.0.1,\nB,10.0.0.2,ladder\n");
    // Row 1 is B in the loaded plan. It is found again by its content at index 2, after the user's
    // new row Z.
    std::size_t row = 1;
    wxString why;
    ASSERT_TRUE(dxWritePlanRow(path, plan, row, fill, nullptr, &why)) << why;
    EXPECT_EQ(row, 2u);
    // The file has none of serial, mac or status, so all three are appended to the header. Row B
    // keeps the user's "ladder" note.
    EXPECT_EQ(dxReadFileBytes(path), "name,ip,notes,serial,mac,status\nZ,10.0.0.9,new\nA,10.0.0.1,\n"
                                     "B,10.0.0.2,ladder,3,02:00:00:00:00:03,programmed 2026-12-17 10:31\n");

    // The row now says something else: nothing is written.
    const std::string changed = "name,ip,notes\nA,10.0.0.1,\nB,10.0.0.7,\n";
    WriteBytes(path, original);
    ASSERT_TRUE(dxLoadPlan(path, plan, nullptr));
    WriteBytes(path, changed);
    row = 1;
    // B's address changed, so no row of the new file matches what was loaded, and the write is
    // refused.
    EXPECT_FALSE(dxWritePlanRow(path, plan, row, fill, nullptr, &why));
    // The message names the sheet row, so data row 1 is "row 3".
    EXPECT_NE(Utf8(why).find("no row says any more what row 3 said"), std::string::npos) << why;
    EXPECT_EQ(dxReadFileBytes(path), changed);

    // The new file has an error: nothing is written.
    const std::string wrong = "name,ip,notes\nA,10.0.0.1,\nB,10.0.0.2,\nC,10.0.0.2,\n";
    WriteBytes(path, original);
    ASSERT_TRUE(dxLoadPlan(path, plan, nullptr));
    WriteBytes(path, wrong);
    row = 1;
    // The new file gives C the same address as B; its check finds that error and nothing is
    // written.
    EXPECT_FALSE(dxWritePlanRow(path, plan, row, fill, nullptr, &why));
    EXPECT_NE(Utf8(why).find("finds errors"), std::string::npos) << why;
    EXPECT_EQ(dxReadFileBytes(path), wrong);
}

// Saving the window's edits: never over someone else's save, never a plan with errors.
TEST(RigPlanFileTest, SavesEditedCellsOnlyOverThePlanItRead)
{
    dxTempDir dir;
    const wxString path = dir.File("rig.csv");
    const std::string original = "name,ip\nA,10.0.0.1\nB,10.0.0.2\n";
    struct Case
    {
        const char* what;
        std::string onDisk;  // what the file holds when saved (the original unless changed)
        std::vector<dxPlanCell> cells;
        bool saved;
        std::string reason;  // part of the reason when refused
    };
    const Case cases[] = {
        {"saved", original, {{0, "ip", "10.0.0.5"}}, true, ""},
        {"someone else saved meanwhile",
         "name,ip\nA,10.0.0.1\nB,10.0.0.2\nC,10.0.0.3\n",
         {{0, "name", "X"}},
         false,
         "someone else saved it"},
        {"the edit makes an error", original, {{0, "ip", "10.0.0.2"}}, false, "its check finds an error"},
    };
    for (const Case& c : cases)
    {
        // Each case starts from the original on disk and a fresh load, then puts its own bytes in
        // place; in the first and third case these are the same bytes.
        WriteBytes(path, original);
        dxRigPlan plan;
        ASSERT_TRUE(dxLoadPlan(path, plan, nullptr));
        WriteBytes(path, c.onDisk);
        wxString why;
        // In the third case A's new address equals B's, the duplicate Error that refuses the save.
        EXPECT_EQ(dxSavePlanCells(path, plan, c.cells, nullptr, &why), c.saved) << c.what << ": " << why;
        if (c.saved)
        {
            // After a save the plan matches the file, so WithCells with no edits gives back
            // exactly its bytes.
            EXPECT_EQ(dxReadFileBytes(path), plan.WithCells({})) << c.what;
            EXPECT_EQ(plan.Value(0, "ip"), "10.0.0.5") << "the plan is the file as written";
        }
        else
        {
            EXPECT_NE(Utf8(why).find(c.reason), std::string::npos) << c.what << ": " << why;
            EXPECT_EQ(dxReadFileBytes(path), c.onDisk) << c.what;
        }
    }
}

TEST(RigPlanFileTest, LoadRefusals)
{
    dxTempDir dir;
    dxRigPlan plan;
    wxString why;
    EXPECT_FALSE(dxLoadPlan(dir.File("none.csv"), plan, &why));
    EXPECT_NE(Utf8(why).find("There is no plan"), std::string::npos) << why;
    // A folder path is refused with its own reason.
    EXPECT_FALSE(dxLoadPlan(dir.Path(), plan, &why));
    EXPECT_NE(Utf8(why).find("is a folder"), std::string::npos) << why;
    const wxString big = dir.File("big.csv");
    {
        wxFFile file(big, "wb");
        ASSERT_TRUE(file.IsOpened());
        // Each line is "name\n" plus 1 MiB of text, so one more than dxPLAN_MAX_SIZE / line.size()
        // lines always goes past the size limit.
        const std::string line = "name\n" + std::string(1024 * 1024 - 1, 'x') + "\n";
        for (std::size_t i = 0; i <= dxPLAN_MAX_SIZE / line.size(); ++i)
            ASSERT_EQ(file.Write(line.data(), line.size()), line.size());
    }
    EXPECT_FALSE(dxLoadPlan(big, plan, &why));
    EXPECT_NE(Utf8(why).find("larger than 64 MiB"), std::string::npos) << why;
}

TEST(RigPlanFileTest, NoticesASpreadsheetHoldingThePlan)
{
    dxTempDir dir;
    const wxString path = dir.File("rig plan.csv");
    WriteBytes(path, "name\nA\n");
    wxString holder;
    EXPECT_FALSE(dxPlanOpenInSpreadsheet(path, &holder));
    WriteBytes(dir.File(".~lock.rig plan.csv#"), "Anna Licht,stage-pc,anna,17.12.2026 10:01,file:///home/anna;");
    EXPECT_TRUE(dxPlanOpenInSpreadsheet(path, &holder));
    // The holder is the first field, then " on ", then the second field.
    EXPECT_EQ(holder, "Anna Licht on stage-pc");
    WriteBytes(dir.File(".~lock.rig plan.csv#"), ",stage-pc,anna,17.12.2026 10:01,file:///home/anna;");
    EXPECT_TRUE(dxPlanOpenInSpreadsheet(path, &holder));
    // When the first field is empty, the third field stands in its place.
    EXPECT_EQ(holder, "anna on stage-pc");
}
