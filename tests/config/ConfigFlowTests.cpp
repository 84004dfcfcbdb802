// The Save and Load pages' buttons: file dialog, file, messages.
#include "device/DeviceIds.h"
#include "simulation/HidSimulated.h"
#include "device/Kobli.h"
#include "tests/support/GuiTest.h"
#include "wizard/LoadPanel.h"
#include "wizard/SavePanel.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/filedlg.h>
#include <wx/ffile.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

namespace {

const char* const kWildcard = "Kobli Configuration Files(*.kob)|*.kob";

class ConfigFlow : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Kobli = new dxKobli;
        // The global is set before the panels are created, and TearDown clears it only after they
        // are gone.
        g_Kobli = m_Kobli;
        m_Frame = new wxFrame(nullptr, wxID_ANY, "Config flow");
        m_Save = new dxSavePanel(m_Frame);
        m_Load = new dxLoadPanel(m_Frame);
    }
    void TearDown() override
    {
        // Destroy on a frame only schedules the deletion; processing events here deletes the frame
        // and its panels while g_Kobli and m_Kobli still exist.
        m_Frame->Destroy();
        dxProcessEvents();
        g_Kobli = nullptr;
        delete m_Kobli;
    }

    // Clicks the page's button. The flow says what it did on the page and in its
    // dialogs, never on standard output.
    static void Press(wxWindow* page)
    {
        // Both pages are searched for their button by the same id, 6000; the expectation fails if
        // no such window exists or it is not a button.
        wxWindow* button = page->FindWindow(6000);
        EXPECT_NE(dynamic_cast<wxButton*>(button), nullptr);
        // Anything the button handler prints is captured so the check after it can require that
        // nothing reached standard output.
        testing::internal::CaptureStdout();
        wxCommandEvent event(wxEVT_BUTTON, 6000);
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    }
    static std::string Read(const wxString& path)
    {
        wxFFile file(path, "rb");
        wxString text;
        // The "<missing>" text differs from any expected content, including "", so an absent file
        // fails comparisons instead of matching an empty string.
        if (!file.IsOpened() || !file.ReadAll(&text))
            return "<missing>";
        return text.ToStdString();
    }
    static void Write(const wxString& path, const std::string& text)
    {
        wxFFile file(path, "wb");
        // ASSERT_TRUE in a void helper only returns from Write; the calling test carries on.
        ASSERT_TRUE(file.IsOpened());
        file.Write(text.data(), text.size());
    }

    dxKobli* m_Kobli = nullptr;
    wxFrame* m_Frame = nullptr;
    dxSavePanel* m_Save = nullptr;
    dxLoadPanel* m_Load = nullptr;
    // gtest builds a new fixture for each test, so each test gets its own empty temporary
    // directory.
    dxTempDir m_Dir;
};

TEST_F(ConfigFlow, SaveAsksForAFileAndWritesIt)
{
    m_Kobli->m_DeviceName.SetValue("Saved node");
    // The queued path is the answer the next file dialog gives.
    dxDialogs().paths.push_back(m_Dir.File("Kobli.kob"));
    Press(m_Save);

    ASSERT_EQ(dxDialogs().seen.size(), 1u);
    const dxSeenDialog& dialog = dxDialogs().seen[0];
    EXPECT_EQ(dialog.title, "Save my Kobli's configuration");
    // For file dialogs the recorded message holds the wildcard passed to the dialog.
    EXPECT_EQ(dialog.message, kWildcard);
    EXPECT_TRUE(dialog.style & wxFD_SAVE);
    EXPECT_TRUE(dialog.style & wxFD_OVERWRITE_PROMPT);
    EXPECT_NE(Read(m_Dir.File("Kobli.kob")).find("Name=\"Saved node\""), std::string::npos);
    EXPECT_EQ(m_Save->GetResultText()->GetLabel(), "Saved to " + m_Dir.File("Kobli.kob")) << "the page confirms it";
}

TEST_F(ConfigFlow, CancelledDialogsChangeNothing)
{
    m_Kobli->m_DeviceName.SetValue("Unchanged");
    const wxString existing = m_Dir.File("Kobli.kob");
    Write(existing, "old");
    // Every dialog without a queued answer returns Cancel, so both file dialogs are dismissed even
    // though a path is queued for each.
    dxDialogs().defaultAnswer = wxID_CANCEL;
    dxDialogs().paths = {existing, existing};
    Press(m_Save);
    Press(m_Load);
    EXPECT_EQ(dxDialogs().seen.size(), 2u) << "each page asked for a file";
    EXPECT_EQ(Read(existing), "old");
    EXPECT_EQ(m_Kobli->m_DeviceName.GetValue(), "Unchanged");
    EXPECT_EQ(m_Save->GetResultText()->GetLabel(), "") << "nothing happened, nothing is confirmed";
    EXPECT_EQ(m_Load->GetResultText()->GetLabel(), "");
}

// The dialog asked about "config"; the file written is config.kob, so replacing an
// existing config.kob is asked about separately.
TEST_F(ConfigFlow, SuffixedNameOfAnExistingFileIsNotReplacedUnasked)
{
    const wxString target = m_Dir.File("config.kob");
    Write(target, "old");
    dxDialogs().paths.push_back(m_Dir.File("config"));
    // The first answer closes the file dialog, and the second answers the question about replacing
    // config.kob: No keeps "old".
    dxDialogs().answers = {wxID_OK, wxID_NO};
    Press(m_Save);
    ASSERT_EQ(dxDialogs().Messages().size(), 1u);
    EXPECT_TRUE(dxDialogs().Messages()[0].Contains(target));
    EXPECT_EQ(Read(target), "old");

    dxDialogs().Reset();
    dxDialogs().paths.push_back(m_Dir.File("config"));
    dxDialogs().answers = {wxID_OK, wxID_YES};
    Press(m_Save);
    EXPECT_NE(Read(target).find("<KobliConfig version=\"1.0\">"), std::string::npos);
    // Only the suffixed name is written; the plain name the dialog returned never becomes a file.
    EXPECT_FALSE(wxFileExists(m_Dir.File("config")));
}

TEST_F(ConfigFlow, AFailedSaveSaysSoNamingTheFile)
{
    // The folders do not exist, so writing the file fails.
    const wxString path = m_Dir.File("missing/folder/Kobli.kob");
    dxDialogs().paths.push_back(path);
    Press(m_Save);
    ASSERT_EQ(dxDialogs().Messages().size(), 1u);
    EXPECT_TRUE(dxDialogs().Messages()[0].Contains(path));
    EXPECT_EQ(dxDialogs().seen.back().title, "Kobli Setup");
    EXPECT_TRUE(m_Save->GetResultText()->GetLabel().StartsWith("Not saved")) << m_Save->GetResultText()->GetLabel();
}

TEST_F(ConfigFlow, LoadAsksForAnExistingFileAndAppliesIt)
{
    m_Kobli->m_DeviceName.SetValue("From file");
    m_Kobli->m_LedAddress.SetValue(37);
    // Saving to "in" produces in.kob, which the load below opens; resetting both values afterwards
    // shows that the load restores them.
    ASSERT_TRUE(m_Save->SaveConfiguration(m_Dir.File("in")));
    m_Kobli->m_DeviceName.SetValue("Before");
    m_Kobli->m_LedAddress.SetValue(0);

    dxDialogs().paths.push_back(m_Dir.File("in.kob"));
    Press(m_Load);
    ASSERT_EQ(dxDialogs().seen.size(), 1u);
    const dxSeenDialog& dialog = dxDialogs().seen[0];
    EXPECT_EQ(dialog.title, "Load my Kobli's configuration");
    EXPECT_EQ(dialog.message, kWildcard);
    EXPECT_TRUE(dialog.style & wxFD_OPEN);
    EXPECT_TRUE(dialog.style & wxFD_FILE_MUST_EXIST);
    EXPECT_EQ(m_Kobli->m_DeviceName.GetValue(), "From file");
    EXPECT_EQ(m_Kobli->m_LedAddress.GetValue(), 37u);
    EXPECT_TRUE(m_Load->GetResultText()->GetLabel().StartsWith("Loaded " + m_Dir.File("in.kob")))
        << m_Load->GetResultText()->GetLabel();
}

// Whatever file is loaded, also one equal to what the pages show, is the user's: every
// setting of it goes onto the node, also onto another node swapped in, no node is named as
// where the settings came from, and a number typed before the load is gone with it.
TEST_F(ConfigFlow, ALoadedFileIsTheUsersEvenWhenItMatchesThePages)
{
    dxKobliRecord stageLeft;
    stageLeft.SetName("Stage left");
    stageLeft.m_IpAddress = 0x0A000005;
    stageLeft.m_SubnetMask = 0xFF000000;
    stageLeft.m_LedAddress = 17;
    stageLeft.m_SerialNumber = 4660;
    stageLeft.m_Ports[0] = {dxKOBLI_MODE_INPUT, dxKOBLI_MODE_INPUT, 0x0301, 0, 0};
    stageLeft.m_Ports[1] = {dxKOBLI_MODE_OUTPUT, dxKOBLI_MODE_OUTPUT, 0x0205, 0, 0};
    dxKobliRecord other;
    other.SetName("FOH rack");
    other.m_LedAddress = 300;
    other.m_SerialNumber = 2000;
    other.m_Ports[0] = other.m_Ports[1] = {dxKOBLI_MODE_OUTPUT, dxKOBLI_MODE_OUTPUT, 0x0200, 0, 0};

    struct Case
    {
        const char* what;
        void (*before)(dxKobli&);  // after saving the file, before loading it
    } const cases[] = {
        {"a file equal to the pages", [](dxKobli&) {}},
        {"a file that differs from the pages", [](dxKobli& k) { k.m_Port2UniverseId.SetValue(9); }},
        {"a number no value holds typed before the load",
         [](dxKobli& k) { k.EnterNumber(dxKobliField::LedAddress, 70000); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        dxDialogs().Reset();
        // Each case builds a fresh simulated device whose memory block holds the stageLeft record,
        // opened through a local dxKobli that becomes g_Kobli so the pages act on it.
        dxHidSimulated sim;
        auto node = std::make_shared<dxHidMemoryNode>();
        stageLeft.Encode(node->block.data());
        auto plugged = sim.Add("sim:a", dxKOBLI_VENDOR_ID, dxKOBLI_PRODUCT_ID, node);
        dxKobli kobli;
        g_Kobli = &kobli;
        kobli.GetHid().SetPlatform(&sim);
        ASSERT_EQ(kobli.Connect(), dxConnectStep::NewlyOpened);
        const wxString path = m_Dir.File("show.kob");
        ASSERT_TRUE(m_Save->SaveConfiguration(path));
        c.before(kobli);

        dxDialogs().paths.push_back(path);
        Press(m_Load);
        EXPECT_TRUE(dxDialogs().Messages().empty());
        EXPECT_TRUE(kobli.HoldsUserSettings());
        // Counts the fields from the first one up to and including Port2Universe.
        EXPECT_EQ(kobli.GetUserFields().size(), std::size_t(dxKobliField::Port2Universe) + 1) << "every setting";
        EXPECT_FALSE(kobli.HasEntryProblem(dxKobliField::LedAddress));
        wxString source;
        std::uint32_t serial = 0;
        // A false result means no node is given as the origin of the settings.
        EXPECT_FALSE(kobli.GetSettingsSource(source, serial)) << "credited to " << source;

        // Swapped for another node: the file's settings stay and are what it gets.
        sim.Unplug(plugged);
        // This Connect lets the object notice the unplugged device; its result is not checked.
        kobli.Connect();
        // The same memory node is reused under a new path, now holding the other record with
        // serial 2000.
        other.Encode(node->block.data());
        sim.Add("sim:b", dxKOBLI_VENDOR_ID, dxKOBLI_PRODUCT_ID, node);
        ASSERT_EQ(kobli.Connect(), dxConnectStep::NewlyOpened);
        EXPECT_EQ(kobli.m_DeviceName.GetValue(), "Stage left");
        ASSERT_TRUE(kobli.Program());
        dxKobliRecord expected = stageLeft;
        // Program writes the file's settings, but the serial number stays the one of the node now
        // connected: 2000, not 4660.
        expected.m_SerialNumber = 2000;
        EXPECT_EQ(dxKobliRecord::Decode(node->block.data()), expected);
        // Puts back the fixture's object before the local one goes out of scope.
        g_Kobli = m_Kobli;
    }
}

// A value the settings cannot take is named in the Load page's message as Program's
// refusal names it: label and page.
TEST_F(ConfigFlow, LoadMessagesNameThePageAndField)
{
    m_Kobli->m_LedAddress.SetValue(37);
    ASSERT_TRUE(m_Save->SaveConfiguration(m_Dir.File("good")));
    std::string text = Read(m_Dir.File("good.kob"));
    const std::size_t at = text.find("LED_Address=\"37\"");
    ASSERT_NE(at, std::string::npos) << text;
    // 16 is the length of LED_Address="37" (11 letters, "=", then two quotes around two digits),
    // so only that attribute is replaced by one whose value is not a number.
    text.replace(at, 16, "LED_Address=\"x\"");
    Write(m_Dir.File("bad.kob"), text);
    dxDialogs().Reset();
    dxDialogs().paths.push_back(m_Dir.File("bad.kob"));
    Press(m_Load);
    ASSERT_EQ(dxDialogs().Messages().size(), 1u);
    // The message names the field by label and page.
    EXPECT_TRUE(dxDialogs().Messages()[0].Contains("LED Address on the Options page")) << dxDialogs().Messages()[0];
    EXPECT_TRUE(m_Load->GetResultText()->GetLabel().StartsWith("Not loaded")) << m_Load->GetResultText()->GetLabel();
}

struct LoadMessageCase
{
    const char* content;
    const char* message;  // how the message begins; it always names the file and says nothing was loaded
};

TEST_F(ConfigFlow, UnusableFilesAreReportedAndChangeNothing)
{
    const LoadMessageCase cases[] = {
        {"<?xml version=\"1.0\"?>\n<KobliConfig version=\"2.0\"><Kobli/></KobliConfig>\n", "Wrong file version: "},
        {"<KobliConfig><Kobli/></KobliConfig>", "Wrong file version: "},
        {"<KobliConfig version=\"1.0\"><Kobli>", ""},
        {"<Other version=\"1.0\"><Kobli/></Other>", ""},
        {"<KobliConfig version=\"1.0\"/>", ""},
    };
    for (const LoadMessageCase& c : cases)
    {
        SCOPED_TRACE(c.content);
        dxDialogs().Reset();
        const wxString path = m_Dir.File("bad.kob");
        Write(path, c.content);
        m_Kobli->m_DeviceName.SetValue("Kept");
        // Clears the changed state so the check at the end of the case sees only what the load
        // changed.
        m_Kobli->ResetChanged();
        dxDialogs().paths.push_back(path);
        Press(m_Load);
        ASSERT_EQ(dxDialogs().Messages().size(), 1u);
        const dxSeenDialog& box = dxDialogs().seen.back();
        // The wrong version keeps its own caption; the other messages carry the program's name.
        EXPECT_EQ(box.title, *c.message ? "Error" : "Kobli Setup");
        EXPECT_TRUE(box.style & wxOK);
        EXPECT_TRUE(box.style & wxCENTRE);
        EXPECT_TRUE(box.message.StartsWith(c.message)) << box.message;
        EXPECT_TRUE(box.message.Contains(path)) << box.message;
        EXPECT_TRUE(box.message.EndsWith("Nothing was loaded.")) << box.message;
        EXPECT_EQ(m_Kobli->m_DeviceName.GetValue(), "Kept");
        // False here means the failed load changed no property.
        EXPECT_FALSE(m_Kobli->ResetChanged());
    }
}

}  // namespace
