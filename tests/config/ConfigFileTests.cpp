/*
 * Exercises saving and loading of the device configuration file, with each test running on a fresh
 * device object and a temporary folder. Saves are checked byte for byte against a fixture file,
 * and each load is checked to restore exactly the saved properties. Files that cannot be used must
 * leave the object untouched and yield a status and a message naming the file. The helpers write
 * raw bytes, take a snapshot of every property as text, list a folder and build XML documents.
 * Tests that need links, pipes, permissions or resource limits are built only where __WINDOWS__ is
 * not defined.
 */
#include "config/ConfigFile.h"
#include "device/Kobli.h"
#include "tests/support/GuiTest.h"

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>

#include <csignal>
#include <string>

#ifndef __WINDOWS__
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Writes the bytes unchanged in binary mode so that test content such as UTF-16 or a cut-off
// document reaches the loader as given. A failed ASSERT here returns only from this helper, not
// from the calling test.
void WriteBytes(const wxString& path, const std::string& bytes)
{
    wxFFile file(path, "wb");
    ASSERT_TRUE(file.IsOpened());
    ASSERT_EQ(file.Write(bytes.data(), bytes.size()), bytes.size());
}

// Every property of the object as its value text, in list order.
std::vector<std::string> Values(bxObjectWithProperties& object)
{
    std::vector<std::string> values;
    // The values are read at index 0 and kept in the object's own property order, so two snapshots
    // compare equal only if every name and value matches in order.
    for (bxProperty* p : *object.GetProperties())
        values.push_back((p->GetName() + "=" + p->GetValueAsString(0)).ToStdString());
    return values;
}

wxArrayString FilesIn(const wxString& folder)
{
    wxArrayString files;
    // Without wxDIR_DIRS the listing does not descend into subfolders, and sorting makes the
    // result comparable with a one-element array. Hidden files are included so that a leftover
    // temporary file starting with a dot would still show up.
    wxDir::GetAllFiles(folder, &files, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    files.Sort();
    return files;
}

std::string Fixture(const char* name)
{
    // The fixtures live under the folder named by KOBLI_TEST_DATA. When it is unset, the test
    // records a failure and gets an empty string, so the comparison that follows fails as well.
    const char* root = std::getenv("KOBLI_TEST_DATA");
    EXPECT_NE(root, nullptr);
    return root ? dxReadFileBytes(wxString(root) + "/config/" + name) : std::string();
}

// A device object with every persisted property away from its default.
void SetEverything(dxKobli& kobli)
{
    // At 23 characters this name is longer than the 16 the device keeps, and its markup characters
    // must be escaped in the XML.
    kobli.m_DeviceName.SetValue("Stage <left> & \"right\"");
    kobli.m_IpAddress.SetValue("10.0.0.5");
    kobli.m_SubnetMask.SetValue("255.0.0.0");
    kobli.m_DhcpServerEnabled.SetValue(false);
    kobli.m_RemoteEnabled.SetValue(false);
    kobli.m_LedAddress.SetValue(37);
    kobli.m_Port1Mode.SetValue(true);
    kobli.m_Port1UniverseId.SetValue(7);
    kobli.m_Port1UniverseType.SetValue(1);
    kobli.m_Port2Mode.SetValue(true);
    kobli.m_Port2UniverseId.SetValue(100);
    kobli.m_Port2UniverseType.SetValue(2);
}

// A device object that has just been constructed must produce exactly the bytes of default.kob, so
// any change to attribute order, spacing or escaping in the writer shows up here.
TEST(ConfigFile, DefaultDeviceIsSavedByteForByteAsTheFixture)
{
    dxTempDir dir;
    dxKobli kobli;
    const dxConfigResult result = dxSaveConfiguration(kobli, dir.File("Kobli.kob"));
    ASSERT_TRUE(result.Ok()) << result.message;
    EXPECT_EQ(result.path, dir.File("Kobli.kob"));
    EXPECT_EQ(dxReadFileBytes(dir.File("Kobli.kob")), Fixture("default.kob"));
}

TEST(ConfigFile, SaveThenLoadRestoresEveryProperty)
{
    dxTempDir dir;
    dxKobli saved;
    SetEverything(saved);
    ASSERT_TRUE(dxSaveConfiguration(saved, dir.File("all.kob")).Ok());

    dxKobli loaded;
    // This guard proves that SetEverything really moved values away from the defaults, so the
    // equality after the load means something.
    ASSERT_NE(Values(loaded), Values(saved));
    const dxConfigResult result = dxLoadConfiguration(loaded, dir.File("all.kob"));
    ASSERT_TRUE(result.Ok()) << result.message;
    EXPECT_EQ(Values(loaded), Values(saved));
    // Saved and loaded objects agree, and both report the name cut to its first 16 characters,
    // which end with the double quote.
    EXPECT_EQ(loaded.m_DeviceName.GetValue(), "Stage <left> & \"");  // 16 characters
}

TEST(ConfigFile, LoadingLeavesTheNodeIdentityAlone)
{
    dxTempDir dir;
    dxKobli other;
    ASSERT_TRUE(dxSaveConfiguration(other, dir.File("a.kob")).Ok());
    dxKobli kobli;
    // The MAC address and serial number are not part of the file, so a load must leave them as
    // they were and must not open a connection.
    kobli.m_MacAddress = {1, 2, 3, 4, 5, 6};
    kobli.m_SerialNumber = 4711;
    ASSERT_TRUE(dxLoadConfiguration(kobli, dir.File("a.kob")).Ok());
    EXPECT_EQ(kobli.m_MacAddress, (std::array<std::uint8_t, 6>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(kobli.m_SerialNumber, 4711u);
    EXPECT_FALSE(kobli.IsConnected());
}

struct SuffixCase
{
    const char* given;
    const char* written;
};

// ".kob" is appended unless the name ends in exactly ".kob" (case-sensitive).
TEST(ConfigFile, SuffixRule)
{
    // The suffix check is case-sensitive and looks only at the end of the name. For example,
    // "a.KOB" becomes "a.KOB.kob" and "kob" becomes "kob.kob".
    const SuffixCase cases[] = {
        {"config", "config.kob"},       {"Kobli.kob", "Kobli.kob"}, {"a.KOB", "a.KOB.kob"},
        {"a.kob.txt", "a.kob.txt.kob"}, {"kob", "kob.kob"},         {"x.Kob", "x.Kob.kob"},
    };
    for (const SuffixCase& c : cases)
    {
        SCOPED_TRACE(c.given);
        dxTempDir dir;
        dxKobli kobli;
        EXPECT_EQ(dxConfigSavePath(dir.File(c.given)), dir.File(c.written));
        const dxConfigResult result = dxSaveConfiguration(kobli, dir.File(c.given));
        ASSERT_TRUE(result.Ok()) << result.message;
        EXPECT_EQ(result.path, dir.File(c.written));
        // Exactly one file, the suffixed one, must be in the folder afterwards, so no temporary
        // file is left behind and the unsuffixed name is never created.
        EXPECT_EQ(FilesIn(dir.Path()), wxArrayString(1, &result.path));
    }
}

// This holds a complete <Generic> element but no port elements, which is enough for the structural
// checks that refuse a file before its settings are read.
const char* const kDeviceElement = "  <Kobli>\n"
                                   "    <Generic Name=\"From file\" IP_Address=\"10.1.2.3\" Subnet_Mask=\"255.0.0.0\" "
                                   "DHCP_Server_Enabled=\"False\" Remote_Enabled=\"True\" LED_Address=\"5\"/>\n"
                                   "  </Kobli>\n";

std::string Document(const std::string& rootAttributes, const std::string& children)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KobliConfig" + rootAttributes + ">\n" + children +
           "</KobliConfig>\n";
}

struct RejectCase
{
    const char* what;
    std::string content;
    dxConfigStatus status;
    bool create = true;  // false: no file at the path
};

// A load that cannot use the file changes nothing and says why, naming the file
// (except "Wrong file version", whose text is fixed). Returns the message.
wxString ExpectRejected(const RejectCase& c)
{
    SCOPED_TRACE(c.what);
    dxTempDir dir;
    const wxString path = dir.File("in.kob");
    // For the missing-file case, create is false, so nothing is written at the path.
    if (c.create)
        WriteBytes(path, c.content);
    dxKobli kobli;
    // Starting from values that are all away from their defaults means any property a failed load
    // touched, even one set back to a default, shows up in the snapshot comparison.
    SetEverything(kobli);
    const std::vector<std::string> before = Values(kobli);
    const dxConfigResult result = dxLoadConfiguration(kobli, path);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(Values(kobli), before);
    // A WrongVersion message must also start with a fixed prefix. Every status is checked for the
    // path and for the closing sentence.
    if (c.status == dxConfigStatus::WrongVersion)
    {
        EXPECT_TRUE(result.message.StartsWith("Wrong file version: ")) << result.message;
    }
    EXPECT_TRUE(result.message.Contains(path)) << result.message;
    EXPECT_TRUE(result.message.EndsWith("Nothing was loaded.")) << result.message;
    return result.message;
}

TEST(ConfigFile, UnusableFilesChangeNothingAndSayWhy)
{
    const RejectCase cases[] = {
        {"missing file", "", dxConfigStatus::NotFound, false},
        {"empty file", "", dxConfigStatus::NotXml},
        {"blank file", " \n", dxConfigStatus::NotXml},
        {"cut off", Document(" version=\"1.0\"", kDeviceElement).substr(0, 120), dxConfigStatus::NotXml},
        {"not XML", "Name=My Kobli\n", dxConfigStatus::NotXml},
        {"other root",
         "<?xml version=\"1.0\"?>\n<Config version=\"1.0\">\n" + std::string(kDeviceElement) + "</Config>\n",
         dxConfigStatus::NotConfig},
        {"root case", "<kobliconfig version=\"1.0\">" + std::string(kDeviceElement) + "</kobliconfig>",
         dxConfigStatus::NotConfig},
        {"version 2.0", Document(" version=\"2.0\"", kDeviceElement), dxConfigStatus::WrongVersion},
        {"no version", Document("", kDeviceElement), dxConfigStatus::WrongVersion},
        {"version 1.0 with blank", Document(" version=\"1.0 \"", kDeviceElement), dxConfigStatus::WrongVersion},
        {"no Kobli element", Document(" version=\"1.0\"", "  <Other/>\n"), dxConfigStatus::NoDevice},
        {"empty root", Document(" version=\"1.0\"", ""), dxConfigStatus::NoDevice},
        {"Kobli in lower case", Document(" version=\"1.0\"", "  <kobli/>\n"), dxConfigStatus::NoDevice},
        // Which of two would count is not clear: refused, whichever comes first.
        {"two Kobli elements", Document(" version=\"1.0\"", std::string(kDeviceElement) + kDeviceElement),
         dxConfigStatus::Ambiguous},
        {"two Generic elements",
         Document(" version=\"1.0\"", "  <Kobli>\n    <Generic Name=\"A\"/>\n    <Generic Name=\"B\"/>\n  </Kobli>\n"),
         dxConfigStatus::Ambiguous},
    };
    // Each case is run once for its status and its unchanged object.
    for (const RejectCase& c : cases)
        ExpectRejected(c);
    // The version texts name both versions.
    for (const RejectCase& c : cases)
    {
        // The two version cases are loaded a second time so that their message text can be checked
        // as well.
        if (std::string(c.what) == "version 2.0")
        {
            EXPECT_TRUE(ExpectRejected(c).Contains("is version \"2.0\"; this program reads version 1.0"));
        }
        if (std::string(c.what) == "no version")
        {
            EXPECT_TRUE(ExpectRejected(c).Contains("has no version; this program reads version 1.0"));
        }
    }
}

// Two <Kobli> elements, or two <Port_1> in one: the file is refused naming the
// element, whichever order they come in, and no value of either is taken.
TEST(ConfigFile, DuplicatedElementsAreRefusedInEitherOrder)
{
    const std::string first = "  <Kobli>\n"
                              "    <Generic Name=\"First\" IP_Address=\"1.1.1.1\" Subnet_Mask=\"255.0.0.0\" "
                              "DHCP_Server_Enabled=\"True\" Remote_Enabled=\"True\" LED_Address=\"5\"/>\n"
                              "    <Port_1 Mode=\"False\" Universe_ID=\"3\" Universe_Type=\"0\"/>\n"
                              "    <Port_2 Mode=\"False\" Universe_ID=\"4\" Universe_Type=\"0\"/>\n"
                              "  </Kobli>\n";
    const std::string second = "  <Kobli>\n"
                               "    <Port_1 Mode=\"True\" Universe_ID=\"9\" Universe_Type=\"1\"/>\n"
                               "  </Kobli>\n";
    const std::string port = "    <Port_1 Mode=\"True\" Universe_ID=\"9\" Universe_Type=\"1\"/>\n";
    std::string twoPorts = first;
    // A second Port_1 goes in after the first one, before Port_2. The swapped case, a few lines
    // below, puts it ahead of the first one, so the refusal cannot depend on which copy comes
    // first.
    twoPorts.insert(twoPorts.find("    <Port_2"), port);
    std::string twoPortsSwapped = first;
    twoPortsSwapped.insert(twoPortsSwapped.find("    <Port_1"), port);
    const struct
    {
        std::string children;
        const char* named;
    } cases[] = {
        {first + "  <Ignored Name=\"x\"/>\n" + second, "<Kobli> twice in <KobliConfig>"},
        {second + first, "<Kobli> twice in <KobliConfig>"},
        {twoPorts, "<Port_1> twice in <Kobli>"},
        {twoPortsSwapped, "<Port_1> twice in <Kobli>"},
    };
    for (const auto& c : cases)
    {
        dxTempDir dir;
        const wxString path = dir.File("two.kob");
        WriteBytes(path, Document(" version=\"1.0\"", c.children));
        dxKobli kobli;
        kobli.m_DeviceName.SetValue("Kept");
        const dxConfigResult result = dxLoadConfiguration(kobli, path);
        EXPECT_EQ(result.status, dxConfigStatus::Ambiguous) << c.named;
        EXPECT_TRUE(result.message.Contains(c.named)) << result.message;
        EXPECT_EQ(kobli.m_DeviceName.GetValue(), "Kept");
        // The universe stays at its default of 0, so neither the 3 from the first copy nor the 9
        // from the second was taken.
        EXPECT_EQ(kobli.m_Port1UniverseId.GetValue(), 0u);
    }
}

#ifndef __WINDOWS__
// Links that lead nowhere say so, instead of "does not exist" about a link that is there.
TEST(ConfigFile, BrokenLinksAreNamed)
{
    dxTempDir dir;
    const wxString dangling = dir.File("dangling.kob"), loop = dir.File("loop.kob");
    // The target is relative to the link's own folder and does not exist, while loop.kob points at
    // itself.
    ASSERT_EQ(::symlink("gone.kob", dangling.fn_str()), 0);
    ASSERT_EQ(::symlink("loop.kob", loop.fn_str()), 0);
    dxKobli kobli;
    const dxConfigResult a = dxLoadConfiguration(kobli, dangling);
    EXPECT_EQ(a.status, dxConfigStatus::NotFound);
    EXPECT_TRUE(a.message.Contains("is a symbolic link to \"gone.kob\", which does not exist")) << a.message;
    const dxConfigResult b = dxLoadConfiguration(kobli, loop);
    EXPECT_EQ(b.status, dxConfigStatus::NotFound);
    EXPECT_TRUE(b.message.Contains("is a symbolic link in a loop")) << b.message;
}
#endif

#ifndef __WINDOWS__
// A full disk or a size limit stops the write half-way; the file that was there stays
// exactly as it was and no temporary file is left behind.
TEST(ConfigFile, AFailedWriteLeavesTheExistingFileAlone)
{
    dxTempDir dir;
    const wxString path = dir.File("keep.kob");
    const std::string old = "old contents that must survive\n";
    WriteBytes(path, old);

    dxKobli kobli;
    // Ignoring SIGXFSZ makes a write past the limit fail with EFBIG instead of killing the test
    // process.
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);  // get EFBIG instead of the signal
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // A 64-byte limit on file size is small enough that the save fails with WriteFailed part-way
    // through writing.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const dxConfigResult result = dxSaveConfiguration(kobli, path);
    // The original limit and signal handler are restored before any expectation runs, so a failing
    // check cannot leave the cap in place for later tests.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(result.status, dxConfigStatus::WriteFailed);
    EXPECT_TRUE(result.message.Contains(path)) << result.message;
    // Both the old contents and a folder holding only that file show that the failed write left no
    // partial data and no temporary file.
    EXPECT_EQ(dxReadFileBytes(path), old);
    EXPECT_EQ(FilesIn(dir.Path()), wxArrayString(1, &path));
}

#endif

TEST(ConfigFile, UnwritablePlacesAreReportedNamingTheFile)
{
    dxTempDir dir;
    ASSERT_TRUE(wxFileName::Mkdir(dir.File("folder.kob")));
    // The three paths are a folder chain that does not exist, an existing folder named with the
    // suffix, and "folder", which the suffix rule turns into that same existing folder.
    const wxString cases[] = {dir.File("no/such/folder/x.kob"), dir.File("folder.kob"), dir.File("folder")};
    for (const wxString& path : cases)
    {
        SCOPED_TRACE(path.ToStdString());
        dxKobli kobli;
        const dxConfigResult result = dxSaveConfiguration(kobli, path);
        EXPECT_EQ(result.status, dxConfigStatus::WriteFailed);
        // The message names the path after the suffix is applied, so for "folder" it names
        // folder.kob.
        EXPECT_TRUE(result.message.Contains(dxConfigSavePath(path))) << result.message;
        EXPECT_TRUE(wxDirExists(dir.File("folder.kob")));
    }
    // Only the folder exists, and the file listing does not count folders, so zero files means no
    // save created anything.
    EXPECT_EQ(FilesIn(dir.Path()).size(), 0u);
}

#ifndef __WINDOWS__
TEST(ConfigFile, ReplacingAFileKeepsItsPermissions)
{
    dxTempDir dir;
    const wxString path = dir.File("shared.kob");
    WriteBytes(path, "old");
    // A replace-by-rename save would normally give the new file default permissions. This checks
    // that 0640 is carried over and that the contents were still replaced.
    ASSERT_EQ(chmod(path.fn_str(), 0640), 0);
    dxKobli kobli;
    ASSERT_TRUE(dxSaveConfiguration(kobli, path).Ok());
    struct stat st;
    ASSERT_EQ(stat(path.fn_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(dxReadFileBytes(path), Fixture("default.kob"));
}

// What the user set up around the file survives a save: a link stays a link to the
// file it names, and a read-only file is refused by name, unchanged.
TEST(ConfigFile, SavingKeepsLinksAndRefusesReadOnlyFiles)
{
    dxTempDir dir;
    const wxString real = dir.File("real.kob"), link = dir.File("link.kob");
    WriteBytes(real, "old");
    ASSERT_EQ(symlink("real.kob", link.fn_str()), 0);
    dxKobli kobli;
    ASSERT_TRUE(dxSaveConfiguration(kobli, link).Ok());
    struct stat st;
    // lstat looks at the link itself rather than its target, proving that the save wrote through
    // the link instead of replacing it with a plain file.
    ASSERT_EQ(lstat(link.fn_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(dxReadFileBytes(real), Fixture("default.kob"));

    WriteBytes(real, "old");
    // The target is made read-only, and the refusal is then checked both through the file's own
    // path and through the link.
    ASSERT_EQ(chmod(real.fn_str(), 0444), 0);
    for (const wxString& path : {real, link})
    {
        const dxConfigResult result = dxSaveConfiguration(kobli, path);
        EXPECT_EQ(result.status, dxConfigStatus::WriteFailed);
        EXPECT_TRUE(result.message.Contains(path)) << result.message;
        EXPECT_TRUE(result.message.Contains("read-only")) << result.message;
        EXPECT_TRUE(result.message.Contains("No file was changed")) << result.message;
        EXPECT_EQ(dxReadFileBytes(real), "old");
    }
}

#endif

}  // namespace

namespace {

// Every setting the writer writes, with `attribute`="value" put in place of the one
// of that name (or appended to <Generic> when `attribute` is new).
std::string Complete(const std::string& attribute = "", const std::string& value = "")
{
    // The element has every attribute the writer writes. Port_1 comes before Port_2, so replacing
    // "Universe_ID", "Universe_Type" or "Mode" changes the value in Port_1 only, because find
    // returns the first match.
    std::string element = "  <Kobli>\n"
                          "    <Generic Name=\"Show\" IP_Address=\"10.1.2.3\" Subnet_Mask=\"255.0.0.0\" "
                          "DHCP_Server_Enabled=\"False\" Remote_Enabled=\"True\" LED_Address=\"5\"/>\n"
                          "    <Port_1 Mode=\"True\" Universe_ID=\"7\" Universe_Type=\"1\"/>\n"
                          "    <Port_2 Mode=\"False\" Universe_ID=\"35\" Universe_Type=\"0\"/>\n"
                          "  </Kobli>\n";
    if (!attribute.empty())
    {
        // The leading space and the opening quote make the key match only a whole attribute name
        // followed by its value.
        const std::string key = " " + attribute + "=\"";
        const std::size_t at = element.find(key);
        EXPECT_NE(at, std::string::npos) << attribute;
        const std::size_t end = element.find('"', at + key.size());
        // Only the text between the quotes is replaced. For example, LED_Address "5" becomes
        // "70000" while the rest of the element stays byte for byte the same.
        element.replace(at + key.size(), end - at - key.size(), value);
    }
    return Document(" version=\"1.0\"", element);
}

TEST(ConfigFile, MissingOrBadSettingsChangeNothingAndAreNamed)
{
    struct Case
    {
        const char* what;
        std::string content;
        std::vector<const char*> named;  // what the message must name
    };
    // For the bare name case, every missing attribute and both missing port elements must be named
    // in a single message rather than only the first one found.
    const std::vector<Case> cases = {
        {"only a name",
         Document(" version=\"1.0\"", "<Kobli><Generic Name=\"Only name\"/></Kobli>"),
         {"IP Address on the IP Settings page (\"IP_Address\" in <Generic>) is missing", "\"Subnet_Mask\"",
          "\"DHCP_Server_Enabled\"", "\"Remote_Enabled\"", "\"LED_Address\"", "\"Universe_ID\" in <Port_1>",
          "<Port_2>"}},
        {"universe not a number", Complete("Universe_ID", "abc"), {"\"Universe_ID\" in <Port_1>"}},
        {"universe overflowing", Complete("Universe_ID", "99999999999999999999"), {"\"Universe_ID\" in <Port_1>"}},
        {"unknown protocol", Complete("Universe_Type", "3"), {"\"Universe_Type\""}},
        {"LED beyond the field",
         Complete("LED_Address", "70000"),
         {"LED Address on the Options page", "\"LED_Address\""}},
        {"mode not a bool", Complete("Mode", "yes"), {"\"Mode\" in <Port_1>"}},
        {"name too long", Complete("Name", "Seventeen letters"), {"\"Name\""}},
        {"address text of 1000 characters", Complete("IP_Address", std::string(1000, '1')), {"\"IP_Address\""}},
    };
    for (const Case& c : cases)
    {
        const wxString message = ExpectRejected({c.what, c.content, dxConfigStatus::BadSettings});
        for (const char* name : c.named)
            EXPECT_TRUE(message.Contains(name)) << c.what << ": " << message;
    }
    // Callers without dialogs get the same problems one by one.
    dxTempDir dir;
    // A single bad value must produce exactly one entry in problems, so the list does not repeat
    // or pad what the message says.
    WriteBytes(dir.File("bad.kob"), Complete("LED_Address", "x"));
    dxKobli kobli;
    const dxConfigResult result = dxLoadConfiguration(kobli, dir.File("bad.kob"));
    ASSERT_EQ(result.problems.size(), 1u) << result.message;
    // Named as Program's refusal names it, then as the file does.
    EXPECT_TRUE(result.problems[0].StartsWith("LED Address on the Options page (\"LED_Address\" in <Generic>)"))
        << result.problems[0];
}

// A draft is the user's: values that are well-formed but not programmable load, and
// a file the wizard saved always loads back.
TEST(ConfigFile, UnprogrammableDraftsLoadAndRoundTrip)
{
    dxTempDir dir;
    dxKobli draft;
    // Each of these values is well formed for the file but cannot be programmed: the octet 300, an
    // empty mask, LED 600, universe 0 under type 1, and a character outside the name's range.
    draft.m_IpAddress.SetValue("192.168.1.300");
    draft.m_SubnetMask.SetValue("");
    draft.m_LedAddress.SetValue(600);
    draft.m_Port1UniverseType.SetValue(1);
    draft.m_Port1UniverseId.SetValue(0);
    draft.m_DeviceName.SetValue(wxString::FromUTF8("B\xC3\xBChne \xE2\x82\xAC"));
    ASSERT_TRUE(dxSaveConfiguration(draft, dir.File("draft.kob")).Ok());
    dxKobli loaded;
    const dxConfigResult result = dxLoadConfiguration(loaded, dir.File("draft.kob"));
    ASSERT_TRUE(result.Ok()) << result.message;
    EXPECT_EQ(Values(loaded), Values(draft));
    // The draft must load back equal to what was saved, yet still be refused for programming.
    EXPECT_FALSE(loaded.IsProgrammable());
}

TEST(ConfigFile, HugeOrDeepFilesAreRefusedBeforeParsing)
{
    std::string nested;
    // The 140,000 copies of "<a>" add up to 420,000 bytes, well past the size cap, so TooLarge is
    // reported before any parsing or depth counting.
    for (int i = 0; i < 140000; ++i)
        nested += "<a>";
    std::string deep;
    // The "<=" gives one more <a> than the depth limit, and the root element adds another level on
    // top of that.
    for (int i = 0; i <= dxCONFIG_MAX_DEPTH; ++i)
        deep += "<a>";
    for (int i = 0; i <= dxCONFIG_MAX_DEPTH; ++i)
        deep += "</a>";
    // The unbalanced case is a quarter of the cap in '<' bytes plus 3,000 more, which stays under
    // the cap. It is therefore rejected as NotXml rather than TooLarge.
    const RejectCase cases[] = {
        {"140,000 nested elements", nested, dxConfigStatus::TooLarge},
        {"padded past the size cap", Complete() + std::string(dxCONFIG_MAX_SIZE, ' '), dxConfigStatus::TooLarge},
        {"nested past the depth limit", Document(" version=\"1.0\"", deep), dxConfigStatus::TooDeep},
        // Not markup at all: the parser stops at the second byte, before any depth.
        {"unbalanced deep nesting", std::string(dxCONFIG_MAX_SIZE / 4, '<') + nested.substr(0, 3000),
         dxConfigStatus::NotXml},
        {"document type declaration",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE KobliConfig [<!ENTITY e \"<a><a></a></a>\">]>\n" +
             Complete().substr(Complete().find("<KobliConfig")),
         dxConfigStatus::TooDeep},
    };
    for (const RejectCase& c : cases)
        ExpectRejected(c);

    // The checks read characters in the file's own encoding, not bytes: a UTF-16 file
    // declaring an entity is refused before its text could reach the node, and one
    // with markup-like comments is not taken for deep nesting.
    const auto utf16 = [](std::string text) {
        const std::string declaration = "encoding=\"UTF-8\"";
        text.replace(text.find(declaration), declaration.size(), "encoding=\"UTF-16\"");
        // Every byte is followed by a zero byte, which is valid UTF-16LE only for ASCII text, and
        // all the text built in this test is ASCII.
        std::string bytes = "\xFF\xFE";  // little-endian, with its byte order mark
        for (const char c : text)
            bytes += std::string{c, '\0'};
        return bytes;
    };
    // The name is filled from an entity declared in a DOCTYPE. Even in UTF-16, the DOCTYPE must be
    // found and refused with TooDeep.
    std::string entity = Complete("Name", "&e;");
    entity.insert(entity.find("<KobliConfig"), "<!DOCTYPE KobliConfig [<!ENTITY e \"Forged\">]>\n");
    ExpectRejected({"UTF-16 with a document type", utf16(entity), dxConfigStatus::TooDeep});
    {
        std::string comments = Complete();
        // Forty comments containing "<a>" sit before the root. Counting them as nesting would
        // refuse a file that loads fine.
        for (int i = 0; i < 40; ++i)
            comments.insert(comments.find("<KobliConfig"), "<!-- <a> -->\n");
        dxTempDir dir;
        WriteBytes(dir.File("utf16.kob"), utf16(comments));
        dxKobli kobli;
        const dxConfigResult result = dxLoadConfiguration(kobli, dir.File("utf16.kob"));
        EXPECT_TRUE(result.Ok()) << result.message;
        EXPECT_EQ(kobli.m_DeviceName.GetValue(), "Show");
    }

    // At the limits themselves: exactly 64 KB and exactly 32 deep load, one more does not.
    const auto nestedTo = [](int depth) {  // the root and the Kobli element count
        std::string text = Complete();
        std::string inner;
        for (int i = 2; i < depth; ++i)
            inner += "<a>";
        for (int i = 2; i < depth; ++i)
            inner += "</a>";
        return text.insert(text.find("</Kobli>"), inner);
    };
    const auto sized = [](std::size_t size) {
        std::string text = Complete();
        // The document is padded with newlines to exactly the given size, which must not be
        // smaller than the document itself.
        return text + std::string(size - text.size(), '\n');
    };
    const struct
    {
        const char* what;
        std::string content;
        dxConfigStatus status;
    } edges[] = {
        {"32 deep", nestedTo(dxCONFIG_MAX_DEPTH), dxConfigStatus::Ok},
        {"33 deep", nestedTo(dxCONFIG_MAX_DEPTH + 1), dxConfigStatus::TooDeep},
        {"65,536 bytes", sized(dxCONFIG_MAX_SIZE), dxConfigStatus::Ok},
        {"65,537 bytes", sized(dxCONFIG_MAX_SIZE + 1), dxConfigStatus::TooLarge},
    };
    for (const auto& e : edges)
    {
        dxTempDir dir;
        WriteBytes(dir.File("edge.kob"), e.content);
        dxKobli kobli;
        const dxConfigResult result = dxLoadConfiguration(kobli, dir.File("edge.kob"));
        EXPECT_EQ(result.status, e.status) << e.what << ": " << result.message;
    }

    // Markup-like text in comments, character data and attribute values is not nesting.
    std::string comment = "<!-- ";
    for (int i = 0; i < 100; ++i)
        comment += "<a>";
    comment += " -->";
    std::string withText = Complete("Name", "&lt;a&gt;");
    withText.insert(withText.find("<KobliConfig"), comment);
    withText.insert(withText.find("</KobliConfig>"), "<![CDATA[" + std::string(200, '<') + "]]>");
    dxTempDir dir;
    WriteBytes(dir.File("ok.kob"), withText);
    dxKobli kobli;
    const dxConfigResult result = dxLoadConfiguration(kobli, dir.File("ok.kob"));
    EXPECT_TRUE(result.Ok()) << result.message;
    // The escaped attribute value is decoded once, so the name becomes the three characters "<a>".
    EXPECT_EQ(kobli.m_DeviceName.GetValue(), "<a>");
}

#ifndef __WINDOWS__
TEST(ConfigFile, NonFilesAreReportedAsWhatTheyAre)
{
    dxTempDir dir;
    // A FIFO with no writer would block on open, so it has to be identified without being opened.
    ASSERT_EQ(::mkfifo(dir.File("pipe.kob").fn_str(), 0600), 0);
    ASSERT_TRUE(wxFileName::Mkdir(dir.File("folder.kob")));
    const struct
    {
        wxString path;
        const char* kind;
    } cases[] = {
        {dir.File("pipe.kob"), "is a pipe"},  // opening it would block until a writer comes
        {dir.File("folder.kob"), "is a folder"},
        {"/dev/null", "is a device"},
    };
    for (const auto& c : cases)
    {
        dxKobli kobli;
        const std::vector<std::string> before = Values(kobli);
        const dxConfigResult result = dxLoadConfiguration(kobli, c.path);
        EXPECT_EQ(result.status, dxConfigStatus::NotAFile) << c.path;
        EXPECT_TRUE(result.message.Contains(c.kind)) << result.message;
        EXPECT_TRUE(result.message.Contains(c.path)) << result.message;
        // Every kind of non-file must leave the object exactly as it was before the load.
        EXPECT_EQ(Values(kobli), before);
    }
}
#endif

}  // namespace
