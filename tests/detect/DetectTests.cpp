// The main window with a simulated node: the one-second connection tick, the
// action button's label, the Detect page following the state, and programming.
// The tests run the window's connection step by hand, as its timer would; one test
// shows that the timer runs it. How long the page takes to follow a node is
// measured in bench/detection.
#include "device/DeviceIds.h"
#include "simulation/HidSimulated.h"
#include "device/HidWatch.h"
#include "device/Kobli.h"
#include "simulation/KobliSimulation.h"
#include "device/UsbAccess.h"
#include "tests/support/GuiTest.h"
#include "device/Accessible.h"
#include "wizard/DetectPanel.h"
#include "wizard/KobliSetup.h"
#include "wizard/OptionsPanel.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/listbox.h>
#include <wx/uiaction.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <functional>

namespace {

const char* const NOT_FOUND = "I cannot find my Kobli.. :(";
const char* const PROGRAM = "Program and Exit";

// Stands in for the device watch: Fire() delivers one change, as the event loop would.
class FakeWatch : public dxHidWatch
{
public:
    bool Start(Callback onChange) override
    {
        m_OnChange = std::move(onChange);
        return true;
    }
    void Stop() override { m_OnChange = nullptr; }
    void Fire()
    {
        if (m_OnChange)
            m_OnChange();
    }

private:
    Callback m_OnChange;
};

// The main window over a binding of the HID layer; destroyed after each test.
class MainWindowTest : public testing::Test
{
protected:
    // `beforeShow` prepares the window before it is shown (such as its device watch).
    void OpenWindow(dxHidPlatform& platform, const std::function<void(dxKobliSetup&)>& beforeShow = {})
    {
        dxHidPlatform::SetDefault(&platform);
        frame = new dxKobliSetup(nullptr, wxID_ANY, "Kobli Setup");
        frame->SetProgrammedShownMs(100);  // short: the tests wait for the close
        weakFrame = frame;
        if (beforeShow)
            beforeShow(*frame);
        detect = dynamic_cast<dxDetectPanel*>(frame->GetCurrentPage());
        ASSERT_NE(detect, nullptr);
        titleBeforeShow = Title();
        frame->Show();
        // The first look for nodes runs once the window shows, not at the first tick.
        ASSERT_TRUE(dxWaitUntil([this] { return frame->GetConnectionSteps() > 0; }, 900));
    }

    void TearDown() override
    {
        if (weakFrame)
            weakFrame->Destroy();
        dxWaitUntil([&] { return !weakFrame; }, 2000);
        dxHidPlatform::SetDefault(nullptr);
    }

    wxString Title() const { return detect->GetTitleText()->GetLabel(); }
    // A long line as written, without the breaks the page wraps it with.
    static wxString Flat(const wxStaticText* text)
    {
        wxString label = text->GetLabel();
        label.Replace("\n", " ");
        return label;
    }

    dxKobliSetup* frame = nullptr;
    wxWeakRef<dxKobliSetup> weakFrame;
    dxDetectPanel* detect = nullptr;
    wxString titleBeforeShow;  // what the Detect page said before the window showed
};

class MainWindowWithNode : public MainWindowTest
{
protected:
    void SetUp() override
    {
        node = std::make_shared<dxHidMemoryNode>();
        dxKobliRecord c;
        c.SetName("Stage left");
        c.m_SerialNumber = 4660;
        c.m_MacAddress = {0x02, 0x4B, 0x4F, 0x01, 0x02, 0x03};
        c.m_Flags = dxKOBLI_FLAG_REMOTE;
        c.m_Ports[0] = {dxKOBLI_MODE_INPUT, dxKOBLI_MODE_INPUT, 0x0301, 0, 0};
        c.m_Ports[1] = {dxKOBLI_MODE_OUTPUT, dxKOBLI_MODE_OUTPUT, 0x0205, 0, 0};
        c.Encode(node->block.data());
        OpenWindow(sim);
    }

    void PlugIn() { iface = sim.Add("sim:kobli", dxKOBLI_VENDOR_ID, dxKOBLI_PRODUCT_ID, node); }

    void Click(wxButton* button)
    {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }

    wxString Label() const { return frame->GetProgramButton()->GetLabel(); }
    // The detail line without the breaks the page wraps it with.
    wxString Detail() const { return Flat(detect->GetDetailText()); }
    wxString Commands() const
    {
        return Shown(detect->GetCommandsText()) ? detect->GetCommandsText()->GetValue() : wxString();
    }
    // Rows the page builds on first need count as hidden until then.
    static bool Shown(const wxWindow* window) { return window && window->IsShown(); }

    // Gives the window a fake watch and returns it (the window owns it).
    FakeWatch& UseFakeWatch()
    {
        auto* watch = new FakeWatch;
        EXPECT_TRUE(frame->SetDeviceWatch(std::unique_ptr<dxHidWatch>(watch)));
        return *watch;
    }

    // One tick of the window's timer: the connection step, which updates the page.
    void Tick() { frame->RunConnectionStep(); }

    // With the node plugged in: one tick connects and shows it.
    void Connect()
    {
        Tick();
        ASSERT_TRUE(g_Kobli->IsConnected());
        ASSERT_EQ(Label(), PROGRAM);
        ASSERT_NE(Title(), NOT_FOUND);
    }

    dxHidSimulated sim;
    std::shared_ptr<dxHidMemoryNode> node;
    std::shared_ptr<dxHidSimInterface> iface;
};

}  // namespace

TEST_F(MainWindowWithNode, LabelAndDetectPageFollowTheNode)
{
    // Until the first look has finished the page says it is looking, not that no Kobli
    // is there (a node present at start-up was reported missing for a second).
    EXPECT_EQ(titleBeforeShow, "Looking for my Kobli...");
    EXPECT_EQ(Title(), NOT_FOUND);
    EXPECT_EQ(Detail(), "");
    // A tick without a node keeps "Exit".
    Tick();
    EXPECT_EQ(Label(), "Exit");
    EXPECT_EQ(Title(), NOT_FOUND);

    // The node appears: the next connection step connects, turns the label, and the
    // page follows in the same step.
    PlugIn();
    frame->RunConnectionStep();
    ASSERT_TRUE(g_Kobli->IsConnected());
    EXPECT_EQ(Label(), PROGRAM) << "the label turns in the tick that connected";
    const int width = frame->GetProgramButton()->GetSize().GetWidth();
    EXPECT_GE(width, frame->GetProgramButton()->GetBestSize().x) << "the longer label fits";
    EXPECT_GE(width, 120);
    EXPECT_EQ(Title(), "I found my Kobli!\nIts name is 'Stage left'");
    EXPECT_EQ(Detail(), "Serialnumber: 4660");
    EXPECT_EQ(node->getCount, 1);

    // While the state holds, neither the label nor the page texts are set again, and
    // the node is not polled.
    frame->GetProgramButton()->SetLabel("sentinel");
    detect->GetTitleText()->SetLabel("title sentinel");
    g_Kobli->m_DeviceName.SetValue("Renamed");
    Tick();
    Tick();
    EXPECT_EQ(Label(), "sentinel");
    EXPECT_EQ(Title(), "title sentinel");
    EXPECT_EQ(node->getCount, 1);
    frame->GetProgramButton()->SetLabel(PROGRAM);

    // Unplugged after the read: the next step closes the link without an exchange,
    // and the page and the label follow together.
    sim.Unplug(iface);
    frame->RunConnectionStep();
    EXPECT_EQ(Label(), "Exit");
    EXPECT_EQ(Title(), NOT_FOUND);
    EXPECT_EQ(Detail(), "");
    EXPECT_FALSE(g_Kobli->GetHid().IsOpen());
    EXPECT_EQ(node->getCount, 1);
    frame->GetProgramButton()->SetLabel("sentinel");
    Tick();
    EXPECT_EQ(Label(), "sentinel") << "label set again although the state held";
}

// A node that opens but whose record cannot be read (a broken node) is told apart
// from no node at all; once it answers, it is found.
TEST_F(MainWindowWithNode, ANodeThatDoesNotAnswerIsToldApart)
{
    iface = sim.Add("sim:mute", dxKOBLI_VENDOR_ID, dxKOBLI_PRODUCT_ID);  // its feature transfers fail
    Tick();
    EXPECT_EQ(g_Kobli->m_State, dxKOBLI_NOT_ANSWERING);
    EXPECT_EQ(Title(), "A Kobli is plugged in,\nbut it does not answer.. :(");
    EXPECT_NE(Detail().Find("Unplug and replug"), wxNOT_FOUND) << Detail();
    EXPECT_EQ(Label(), "Exit");
    sim.Unplug(iface);
    Tick();
    EXPECT_EQ(Title(), NOT_FOUND);

    // A node that gives a reason: the page says it in the system's words.
    dxTempDir dir;
    const wxString path = dir.File("broken.bin");
    ASSERT_TRUE(wxFFile(path, "wb").Write("0123456789", 10));
    iface = sim.Add("sim:broken", dxKOBLI_VENDOR_ID, dxKOBLI_PRODUCT_ID, std::make_shared<dxHidFileNode>(path));
    Tick();
    EXPECT_EQ(Title(), "A Kobli is plugged in,\nbut it does not answer.. :(");
    EXPECT_NE(Detail().Find("failed: the report is 10 bytes, not 64."), wxNOT_FOUND) << Detail();
    sim.Unplug(iface);
    Tick();

    PlugIn();
    Connect();
    EXPECT_EQ(g_Kobli->GetReadError(), "");
}

// The timers themselves: left to run, the window's tick connects a node that appears
// and the page follows at its next update, without anyone calling the steps.
TEST_F(MainWindowWithNode, PageFollowsANewNodeAtTheNextTicks)
{
    PlugIn();
    // Generous bounds: a late tick on a loaded machine is not what this test is about.
    ASSERT_TRUE(dxWaitUntil([&] { return g_Kobli->IsConnected(); }, 5000)) << "the one-second tick did not run";
    EXPECT_TRUE(dxWaitUntil([&] { return Label() == PROGRAM; }, 1000));
    EXPECT_TRUE(dxWaitUntil([&] { return Title() != NOT_FOUND; }, 1000)) << "the page did not follow";
    EXPECT_EQ(Detail(), "Serialnumber: 4660");
}

TEST_F(MainWindowWithNode, ProgramAndExitWritesOneRecordAndCloses)
{
    PlugIn();
    Connect();
    g_Kobli->m_DeviceName.SetValue("Stage right");
    g_Kobli->m_Port2UniverseId.SetValue(0x25);

    Click(frame->GetProgramButton());
    EXPECT_EQ(node->setCount, 1);
    EXPECT_TRUE(dxDialogs().seen.empty()) << "success shows no message";
    const dxKobliRecord sent = dxKobliRecord::Decode(node->block.data());
    EXPECT_EQ(sent.GetName(), "Stage right");
    EXPECT_EQ(sent.m_Ports[1].m_Universe, 0x0225);
    EXPECT_EQ(sent.m_SerialNumber, 4660) << "identity goes back as read";
    EXPECT_EQ(sent.m_Flags, dxKOBLI_FLAG_REMOTE);

    // The result shows on the Detect page, with nothing left to press, before the close.
    ASSERT_TRUE(weakFrame) << "the window stays a moment";
    EXPECT_EQ(frame->GetCurrentPage(), detect);
    EXPECT_EQ(Title(), "I found my Kobli!\nIts name is 'Stage right'");
    ASSERT_NE(detect->GetResultText(), nullptr);
    EXPECT_EQ(detect->GetResultText()->GetLabel(), "Programmed and verified.");
    EXPECT_FALSE(frame->GetProgramButton()->IsEnabled());
    EXPECT_FALSE(frame->GetNextButton()->IsEnabled());
    EXPECT_TRUE(dxWaitUntil([&] { return !weakFrame; }, 2 * dxKobliSetup::dxPROGRAMMED_SHOWN_MS))
        << "the window closes";
    EXPECT_EQ(g_Kobli, nullptr) << "the device object dies with the window";
    EXPECT_EQ(node->setCount, 1);
}

TEST_F(MainWindowWithNode, FailingNodeShowsTheMessageAndKeepsTheWindowAndSettings)
{
    PlugIn();
    Connect();
    g_Kobli->m_DeviceName.SetValue("Edited");
    iface->failNextSet = true;

    Click(frame->GetProgramButton());
    EXPECT_EQ(node->setCount, 0);
    ASSERT_EQ(dxDialogs().Messages().size(), 1u);
    EXPECT_NE(dxDialogs().Messages()[0].Find("not programmed"), wxNOT_FOUND) << dxDialogs().Messages()[0];
    dxProcessEvents();
    ASSERT_TRUE(weakFrame) << "the window stays open";
    EXPECT_EQ(g_Kobli->m_DeviceName.GetValue(), "Edited");

    // The node is still there: the next tick reconnects without overwriting the
    // edits, and a second press programs them and closes.
    Connect();
    EXPECT_EQ(g_Kobli->m_DeviceName.GetValue(), "Edited");
    Click(frame->GetProgramButton());
    EXPECT_EQ(node->setCount, 1);
    EXPECT_EQ(dxKobliRecord::Decode(node->block.data()).GetName(), "Edited");
    EXPECT_TRUE(dxWaitUntil([&] { return !weakFrame; }, 2000));
}

// The node cannot be read again before programming (it broke or went since it was
// read): nothing is sent, the message says it was not programmed, and the settings
// count as unsent (closing asks).
TEST_F(MainWindowWithNode, ANodeThatCannotBeReadAgainIsNotProgrammed)
{
    PlugIn();
    Connect();
    iface->failNextGet = true;
    Click(frame->GetProgramButton());
    EXPECT_EQ(node->setCount, 0);
    ASSERT_EQ(dxDialogs().Messages().size(), 1u);
    EXPECT_TRUE(dxDialogs().Messages()[0].Contains("not programmed")) << dxDialogs().Messages()[0];
    EXPECT_TRUE(g_Kobli->HoldsUserSettings()) << "unsent: closing asks";
    dxProcessEvents();
    EXPECT_TRUE(weakFrame) << "the window stays open";
}

// Another program holds the node: "Program and Exit" waits for it on the time it is
// given, then sends nothing, says so, keeps the window and the settings and shows the
// node as busy; once the other program lets go, the next press programs.
TEST_F(MainWindowWithNode, BusyNodeIsWaitedForThenNamedAndNothingSent)
{
    PlugIn();
    Connect();
    g_Kobli->m_DeviceName.SetValue("Mine");
    int waited = 0;
    frame->SetLockPause([&](int ms) {
        waited += ms;
        return true;
    });
    iface->busyLocks = 1000;

    Click(frame->GetProgramButton());
    EXPECT_EQ(node->setCount, 0);
    EXPECT_GE(waited, dxKobliSetup::dxPROGRAM_LOCK_WAIT_MS);
    ASSERT_EQ(dxDialogs().Messages().size(), 1u);
    EXPECT_NE(dxDialogs().Messages()[0].Find("Another program is using the Kobli"), wxNOT_FOUND);
    EXPECT_EQ(Title(), "A Kobli is plugged in,\nbut another program is using it.. :(");
    dxProcessEvents();
    ASSERT_TRUE(weakFrame) << "the window stays open";
    EXPECT_EQ(g_Kobli->m_DeviceName.GetValue(), "Mine");

    // Let go after a while: the next press waits for it and programs.
    iface->busyLocks = 3;
    waited = 0;
    Connect();
    Click(frame->GetProgramButton());
    EXPECT_EQ(waited, 150);
    EXPECT_EQ(node->setCount, 1);
    EXPECT_EQ(dxKobliRecord::Decode(node->block.data()).GetName(), "Mine");
    EXPECT_TRUE(dxWaitUntil([&] { return !weakFrame; }, 2000));
}

TEST_F(MainWindowWithNode, ExitWithoutNodeMakesNoExchange)
{
    Tick();
    ASSERT_EQ(Label(), "Exit");
    PlugIn();  // plugged in after the last tick: not yet connected
    Click(frame->GetProgramButton());
    EXPECT_TRUE(dxWaitUntil([&] { return !weakFrame; }, 2000));
    EXPECT_EQ(node->setCount, 0);
    EXPECT_EQ(node->getCount, 0);
    EXPECT_TRUE(dxDialogs().seen.empty());
}

namespace {

// Typed on the Options page, as a user would: the name field.
void TypeName(dxKobliSetup* frame, const wxString& name)
{
    while (frame->GetPageIndex() < 6)
    {
        wxCommandEvent next(wxEVT_BUTTON, frame->GetNextButton()->GetId());
        next.SetEventObject(frame->GetNextButton());
        frame->GetNextButton()->ProcessWindowEvent(next);
    }
    auto* field = dynamic_cast<wxTextCtrl*>(frame->GetCurrentPage()->FindWindow(dxOptionsPanel::ID_NAME));
    ASSERT_NE(field, nullptr);
    field->SetValue(name);  // raises the text event a keystroke raises
    ASSERT_EQ(g_Kobli->m_DeviceName.GetValue(), name);
}

struct CloseCase
{
    const char* what;
    bool connected;            // the node is connected when the window is closed
    bool edited;               // a setting was typed and not sent
    bool byExitButton;         // "Exit" / "Program and Exit" is not pressed: the close box, unless this
    std::vector<int> answers;  // the question's answer, then the file dialog's
    bool asked;
    bool closes;
    const char* nodeName;  // what the node holds afterwards
    bool saved;            // the settings are in the chosen file
};

}  // namespace

// Closing with settings no node has received asks what to do with them: program,
// save to a file, discard or stay; without a node there is nothing to program into.
// Nothing that differs, no question. Staying keeps every setting.
TEST_F(MainWindowWithNode, ClosingWithUnsentSettingsAsksAndDoesWhatWasChosen)
{
    const std::vector<CloseCase> cases = {
        {"close box, discard", true, true, false, {wxID_HELP}, true, true, "Stage left", false},
        {"close box, cancel", true, true, false, {wxID_CANCEL}, true, false, "Stage left", false},
        {"close box, program", true, true, false, {wxID_YES}, true, true, "Not sent", false},
        {"close box, save", true, true, false, {wxID_NO, wxID_OK}, true, true, "Stage left", true},
        {"close box, save dialog cancelled",
         true,
         true,
         false,
         {wxID_NO, wxID_CANCEL},
         true,
         false,
         "Stage left",
         false},
        {"unplugged, Exit, save", false, true, true, {wxID_YES, wxID_OK}, true, true, "Stage left", true},
        {"unplugged, Exit, discard", false, true, true, {wxID_NO}, true, true, "Stage left", false},
        {"unplugged, Exit, cancel", false, true, true, {wxID_CANCEL}, true, false, "Stage left", false},
        {"nothing differs, close box", true, false, false, {}, false, true, "Stage left", false},
        {"nothing differs, Exit", false, false, true, {}, false, true, "Stage left", false},
    };
    for (const CloseCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (iface && iface->plugged)
            sim.Unplug(iface);  // the last case's node
        TearDown();
        SetUp();
        dxDialogs().Reset();
        dxTempDir dir;
        PlugIn();
        Connect();
        if (c.edited)
            TypeName(frame, "Not sent");
        if (!c.connected)
        {
            sim.Unplug(iface);
            Tick();
            ASSERT_EQ(Label(), "Exit");
        }
        dxDialogs().answers.assign(c.answers.begin(), c.answers.end());
        dxDialogs().paths.push_back(dir.File("show.kob"));
        if (c.byExitButton)
            Click(frame->GetProgramButton());
        else
            frame->Close(false);
        dxProcessEvents();

        const std::vector<wxString> messages = dxDialogs().Messages();
        EXPECT_EQ(!messages.empty(), c.asked);
        if (c.asked)
        {
            EXPECT_EQ(messages[0], "Your settings have not been programmed into the Kobli.");
            EXPECT_EQ(dxDialogs().seen[0].style & wxHELP, c.connected ? wxHELP : 0)
                << "the Program choice only with a node";
        }
        EXPECT_EQ(dxWaitUntil([&] { return !weakFrame; }, c.closes ? 2000 : 50), c.closes);
        if (!c.closes)
        {
            EXPECT_EQ(g_Kobli->m_DeviceName.GetValue(), "Not sent") << "staying keeps the settings";
        }
        EXPECT_EQ(dxKobliRecord::Decode(node->block.data()).GetName(), c.nodeName);
        const wxString file = dir.File("show.kob");
        EXPECT_EQ(wxFileExists(file) && dxReadFileBytes(file).find("Not sent") != std::string::npos, c.saved);
    }
}

// Another program (the command line) programmed the node while the wizard held edits:
// "Program and Exit" reads it again under the lock and sends the user's changes on top
// of what it holds now. A setting both changed, to different values, is asked about
// first, and each answer does what it says.
TEST_F(MainWindowWithNode, ProgramAndExitPutsTheEditsOnWhatTheNodeHoldsNow)
{
    struct Case
    {
        const char* what;
        bool ledEdited;  // the user set the LED address to 100 as well as the name
        int answer;      // to the question, when asked
        bool asked;
        bool sent;
        unsigned led;  // on the node afterwards
    } const cases[] = {
        {"the name only: the other program's LED address stays", false, 0, false, true, 99},
        {"the LED address too, program mine", true, wxID_YES, true, true, 100},
        {"the LED address too, keep the Kobli's", true, wxID_NO, true, true, 99},
        {"the LED address too, cancel", true, wxID_CANCEL, true, false, 99},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (iface && iface->plugged)
            sim.Unplug(iface);
        TearDown();
        SetUp();
        dxDialogs().Reset();
        PlugIn();
        Connect();
        TypeName(frame, "Edited");
        if (c.ledEdited)
            g_Kobli->m_LedAddress.SetValue(100);
        dxKobliRecord elsewhere = dxKobliRecord::Decode(node->block.data());
        elsewhere.m_LedAddress = 99;
        elsewhere.Encode(node->block.data());
        if (c.asked)
            dxDialogs().answers.push_back(c.answer);

        Click(frame->GetProgramButton());
        const std::vector<wxString> messages = dxDialogs().Messages();
        ASSERT_EQ(messages.size(), c.asked ? 1u : 0u);
        if (c.asked)
        {
            EXPECT_TRUE(messages[0].Contains("LED Address on the Options page")) << messages[0];
            EXPECT_FALSE(messages[0].Contains("Kobli Name")) << "the name was changed by the user alone";
        }
        EXPECT_EQ(node->setCount, c.sent ? 1 : 0);
        const dxKobliRecord held = dxKobliRecord::Decode(node->block.data());
        EXPECT_EQ(held.m_LedAddress, c.led);
        EXPECT_EQ(held.GetName(), c.sent ? "Edited" : "Stage left");
        EXPECT_EQ(held.m_Ports[1].m_Universe, 0x0205) << "a setting nobody changed";
        EXPECT_EQ(dxWaitUntil([&] { return !weakFrame; }, c.sent ? 2000 : 50), c.sent);
        if (!c.sent)
        {
            EXPECT_EQ(g_Kobli->m_DeviceName.GetValue(), "Edited") << "cancel keeps the edits";
        }
    }
}

namespace {
// The reasons the page on show gives in words under its marked fields, one per line.
wxString MarkedReasons(wxWindow* page)
{
    wxString reasons;
    for (wxWindow* child : page->GetChildren())
        if (auto* text = dynamic_cast<wxStaticText*>(child))
            if (text->IsShown() &&
                (text->GetLabel().StartsWith("Not programmable: ") || text->GetLabel().StartsWith("Check: ")))
            {
                wxString label = text->GetLabel();
                label.Replace("\n", " ");
                reasons += label + "\n";
            }
    return reasons;
}
}  // namespace

// A node that holds values the rules refuse is read and shown as it is: the Detect page
// names each such value (and shows a control character of the name as \xNN), and each
// field is marked on its page. Values the rules refuse are not programmed until the
// user corrects them; a port value no field can show is marked as a warning.
TEST_F(MainWindowWithNode, ANodeHoldingRefusedValuesIsShownWithTheFieldsMarked)
{
    struct Case
    {
        const char* what;
        void (*hold)(unsigned char* block);
        std::vector<std::pair<int, const char*>> marked;  // page index, a word of its reason
        const char* named;                                // in the Detect page's line
        bool programs;
        const char* title = "";  // in the Detect page's title
    } const cases[] = {
        {"LED address 600",
         [](unsigned char* b) { b[16] = 600 & 0xFF, b[17] = 600 >> 8; },
         {{6, "512"}},
         "LED Address on the Options page",
         false},
        {"a static address without its mask",
         [](unsigned char* b) {
             const unsigned char ip[] = {5, 0, 0, 10, 0, 0, 0, 0};
             std::copy(std::begin(ip), std::end(ip), b);
         },
         {{5, "mask"}},
         "Subnet Mask on the IP Settings page",
         false},
        {"a control character in the name",
         [](unsigned char* b) { b[18 + 3] = 0x1B; },
         {{6, "control"}},
         "Kobli Name on the Options page",
         false,
         "Its name is 'Sta\\x1be left'"},
        {"a port mode that is neither input nor output",
         [](unsigned char* b) { b[44] = b[45] = 7; },
         {{3, "port mode 7"}},
         "Mode on the Port 1 Settings page",
         true},
        {"an erased record",
         [](unsigned char* b) { std::fill(b, b + 60, 0xFF); },
         {{3, "sACN"}, {4, "sACN"}, {5, "255.255.255.255"}, {6, "512"}},
         "LED Address on the Options page",
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (iface && iface->plugged)
            sim.Unplug(iface);
        TearDown();
        SetUp();
        c.hold(node->block.data());
        PlugIn();
        Tick();
        ASSERT_TRUE(g_Kobli->IsConnected()) << "read as it is";
        ASSERT_NE(detect->GetRefusedText(), nullptr);
        EXPECT_TRUE(detect->GetRefusedText()->IsShown());
        wxString line = detect->GetRefusedText()->GetLabel();
        line.Replace("\n", " ");  // wrapped to the page's width
        EXPECT_TRUE(line.Contains(c.named)) << line;
        EXPECT_FALSE(Title().Contains(wxUniChar(0x1B))) << "a raw control character";
        EXPECT_TRUE(Title().Contains(c.title)) << Title();
        for (const auto& [page, word] : c.marked)
        {
            while (frame->GetPageIndex() < page)
                Click(frame->GetNextButton());
            const wxString reasons = MarkedReasons(frame->GetCurrentPage());
            EXPECT_TRUE(reasons.Contains(word)) << "page " << page << ": " << reasons;
        }
        const int sets = node->setCount;
        Click(frame->GetProgramButton());
        EXPECT_EQ(node->setCount, sets + (c.programs ? 1 : 0));
        dxDialogs().Reset();
    }
}

// A sound node: no such line.
TEST_F(MainWindowWithNode, NoRefusedValuesLineForASoundNode)
{
    PlugIn();
    Connect();
    EXPECT_FALSE(detect->GetRefusedText() && detect->GetRefusedText()->IsShown());
}

// Each change the watch reports runs exactly one connection step, and the Detect
// page and the action button follow within that step, without waiting for a timer.
TEST_F(MainWindowWithNode, EachWatchEventRunsOneStepAndThePageFollowsAtOnce)
{
    EXPECT_FALSE(frame->HasDeviceWatch()) << "the simulated binding offers nothing to watch";
    FakeWatch& watch = UseFakeWatch();
    const int before = frame->GetConnectionSteps();

    PlugIn();
    watch.Fire();
    EXPECT_EQ(frame->GetConnectionSteps(), before + 1);
    EXPECT_TRUE(g_Kobli->IsConnected());
    EXPECT_EQ(Label(), PROGRAM);
    EXPECT_EQ(Title(), "I found my Kobli!\nIts name is 'Stage left'");
    EXPECT_EQ(node->getCount, 1);

    // A change that concerns something else: one step, no exchange with the node.
    watch.Fire();
    EXPECT_EQ(frame->GetConnectionSteps(), before + 2);
    EXPECT_EQ(node->getCount, 1);

    // Unplugged: the link is closed at once; nothing is sent to the node.
    g_Kobli->m_DeviceName.SetValue("Edited");
    sim.Unplug(iface);
    watch.Fire();
    EXPECT_EQ(frame->GetConnectionSteps(), before + 3);
    EXPECT_FALSE(g_Kobli->GetHid().IsOpen());
    EXPECT_EQ(sim.OpenHandles(), 0);
    EXPECT_EQ(Label(), "Exit");
    EXPECT_EQ(Title(), NOT_FOUND);
    EXPECT_EQ(node->setCount, 0);
    EXPECT_EQ(g_Kobli->m_DeviceName.GetValue(), "Edited") << "unplugging changes no setting";

    // Replaced by nothing: the tick alone is left, and it still connects.
    EXPECT_FALSE(frame->SetDeviceWatch(nullptr));
    PlugIn();
    frame->RunConnectionStep();
    EXPECT_EQ(Label(), PROGRAM);
}

// The three states of the Detect page, and what it tells for each reason a plugged
// in node cannot be opened. The action button stays "Exit" until it opens.
TEST_F(MainWindowWithNode, DetectPageTellsTheThreeStatesApart)
{
    FakeWatch& watch = UseFakeWatch();
    watch.Fire();
    EXPECT_EQ(Title(), NOT_FOUND);
    EXPECT_EQ(Detail(), "");
    EXPECT_EQ(Commands(), "");

    struct Case
    {
        dxHidOpenReason reason;
        const char* title;
        const char* detailPart;
        bool commands;
    };
    const Case cases[] = {
        {dxHID_OPEN_DENIED, "A Kobli is plugged in,\nbut you may not open it.. :(", "udev rule", true},
        {dxHID_OPEN_BUSY, "A Kobli is plugged in,\nbut another program is using it.. :(", "Close the other program",
         false},
        {dxHID_OPEN_OTHER, "A Kobli is plugged in,\nbut it cannot be opened.. :(",
         "The system says: Input/output error\nUnplug and replug the Kobli.", false},
    };
    PlugIn();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(dxHidOpenReasonName(c.reason));
        iface->openFailure = c.reason;
        iface->openFailureText = "Input/output error";
        watch.Fire();
        EXPECT_EQ(g_Kobli->m_State, dxKOBLI_NOT_ACCESSIBLE);
        EXPECT_EQ(Title(), c.title);
        wxString part = wxString::FromUTF8(c.detailPart);
        part.Replace("\n", " ");
        EXPECT_NE(Detail().Find(part), wxNOT_FOUND) << Detail();
        EXPECT_EQ(Label(), "Exit");
        if (c.commands)
        {
            // The exact commands for this machine, selectable (which rule they install
            // depends on what the machine has; tests/hid covers each form).
            ASSERT_NE(detect->GetCommandsText(), nullptr);
            // Screen readers name the text by the line shown above it.
            EXPECT_EQ(dxGetAccessibleName(detect->GetCommandsText()), "Commands to run in a terminal:");
            EXPECT_TRUE(detect->GetCommandsText()->IsEditable() == false);
            // What they are depends on whether this machine has the rule installed
            // already; the cases of that live with the commands' own tests.
            EXPECT_EQ(Commands(), wxString::FromUTF8(dxUsbAccessCommands(dxFindUsbAccessPlaces())));
            EXPECT_NE(Commands().Find("sudo udevadm control --reload\n"), wxNOT_FOUND) << Commands();
            EXPECT_NE(Detail().Find("unplug and replug"), wxNOT_FOUND) << Detail();
        }
        else
            EXPECT_EQ(Commands(), "");
    }

    // The same state again sets nothing.
    detect->GetTitleText()->SetLabel("title sentinel");
    watch.Fire();
    EXPECT_EQ(Title(), "title sentinel");

    // Access granted and replugged: found, without a restart.
    iface->openFailure = dxHID_OPEN_OK;
    watch.Fire();
    EXPECT_EQ(Title(), "I found my Kobli!\nIts name is 'Stage left'");
    EXPECT_EQ(Commands(), "");
    EXPECT_EQ(Label(), PROGRAM);
}

// Settings given before the node came are kept; the Detect page says so, names the
// node by its own name, and offers the node's settings instead.
TEST_F(MainWindowWithNode, EditedSettingsAreKeptWhenTheNodeComesAndThePageSaysSo)
{
    g_Kobli->m_DeviceName.SetValue("Mine");
    g_Kobli->m_Port1UniverseId.SetValue(35);
    PlugIn();
    Connect();
    EXPECT_EQ(Title(), "I found my Kobli!\nIts name is 'Stage left'") << "the node's own name, beside its serial";
    EXPECT_EQ(Detail(), "Serialnumber: 4660");
    // Built on first need: without it the lines below would crash the whole program.
    ASSERT_TRUE(Shown(detect->GetUseNodeButton()));
    EXPECT_TRUE(Shown(detect->GetKeptText()));
    EXPECT_EQ(detect->GetUseNodeButton()->GetLabel(), "Use the Kobli's settings");
    EXPECT_EQ(g_Kobli->m_DeviceName.GetValue(), "Mine");
    EXPECT_EQ(g_Kobli->m_Port1UniverseId.GetValue(), 35u);

    Click(detect->GetUseNodeButton());
    EXPECT_EQ(g_Kobli->m_DeviceName.GetValue(), "Stage left");
    EXPECT_EQ(g_Kobli->m_Port1UniverseId.GetValue(), 1u);
    EXPECT_FALSE(Shown(detect->GetKeptText()));
    EXPECT_FALSE(Shown(detect->GetUseNodeButton()));
}

TEST_F(MainWindowWithNode, NoKeptSettingsLineWithoutEdits)
{
    PlugIn();
    Connect();  // the page's tick that showed the node also judged the settings
    EXPECT_FALSE(Shown(detect->GetKeptText()));
    EXPECT_FALSE(Shown(detect->GetUseNodeButton()));
}

// Edits made on another page show on the Detect page as soon as it is shown again,
// not only at the next tick.
TEST_F(MainWindowWithNode, KeptSettingsRowIsCurrentWhenThePageIsShownAgain)
{
    PlugIn();
    Connect();
    Click(frame->GetNextButton());
    ASSERT_NE(frame->GetCurrentPage(), detect);
    g_Kobli->m_DeviceName.SetValue("Mine");
    Click(frame->GetPreviousButton());
    ASSERT_EQ(frame->GetCurrentPage(), detect);
    EXPECT_TRUE(Shown(detect->GetKeptText()));
    EXPECT_TRUE(Shown(detect->GetUseNodeButton()));
}

// What the first frame does not show is built or decoded later: the rarely shown
// rows on first need, the picture once the event loop is idle, in a room kept for it.
TEST_F(MainWindowWithNode, DetectPageDefersWhatItsFirstFrameDoesNotShow)
{
    EXPECT_EQ(detect->GetKeptText(), nullptr);
    EXPECT_EQ(detect->GetUseNodeButton(), nullptr);
    EXPECT_EQ(detect->GetCommandsText(), nullptr);
    ASSERT_TRUE(detect->GetPicture()->GetBitmap().IsOk()) << "decoded after the window showed";
    EXPECT_EQ(detect->GetPicture()->GetBitmap().GetSize(), wxSize(200, 193));
    EXPECT_TRUE(frame->GetIcon().IsOk());

    // A second page, before its picture comes: the picture's room is there already,
    // so nothing moves when it comes.
    auto* page = new dxDetectPanel(detect->GetParent());
    page->SetSize(detect->GetSize());
    page->Show();
    wxStaticBitmap* picture = page->GetPicture();
    EXPECT_NE(picture->GetBitmap().GetSize(), wxSize(200, 193)) << "not decoded in the constructor";
    EXPECT_EQ(picture->GetMinSize(), wxSize(200, 193));
    dxProcessEvents();
    ASSERT_EQ(picture->GetBitmap().GetSize(), wxSize(200, 193));
    EXPECT_EQ(picture->GetEffectiveMinSize(), wxSize(200, 193)) << "the room kept is the picture's";
    const wxRect shown = picture->GetRect();
    page->Layout();
    EXPECT_EQ(picture->GetRect(), shown) << "the picture fills the room that the layout gives it";
    page->Destroy();
}

TEST_F(MainWindowWithNode, InvalidSettingsAreNamedAndNothingIsProgrammed)
{
    PlugIn();
    Connect();
    g_Kobli->m_IpAddress.SetValue("192.168.1.300");
    g_Kobli->m_SubnetMask.SetValue("255.255.255.0");
    g_Kobli->m_LedAddress.SetValue(600);
    Click(frame->GetProgramButton());
    EXPECT_EQ(node->setCount, 0);
    ASSERT_EQ(dxDialogs().Messages().size(), 1u);
    const wxString message = dxDialogs().Messages()[0];
    EXPECT_TRUE(message.Contains("IP Address on the IP Settings page")) << message;
    EXPECT_TRUE(message.Contains("LED Address on the Options page")) << message;
    dxRunEventsFor(200);
    ASSERT_TRUE(weakFrame) << "the window stays open";
    EXPECT_EQ(g_Kobli->m_IpAddress.GetValue(), "192.168.1.300") << "every setting is kept";
    EXPECT_TRUE(g_Kobli->IsConnected());
}

// Settings edited on one node and carried to another: the page names both nodes, and
// "Use the Kobli's settings" takes the new node's.
TEST_F(MainWindowWithNode, SettingsCarriedToAnotherNodeNameBoth)
{
    PlugIn();
    Connect();
    g_Kobli->m_DeviceName.SetValue("Dimmer city");  // edited on "Stage left" (serial 4660)
    sim.Unplug(iface);
    Tick();

    auto other = std::make_shared<dxHidMemoryNode>();
    dxKobliRecord b;
    b.SetName("FOH rack");
    b.m_SerialNumber = 2000;
    b.Encode(other->block.data());
    iface = sim.Add("sim:kobli-b", dxKOBLI_VENDOR_ID, dxKOBLI_PRODUCT_ID, other);
    Connect();
    ASSERT_NE(detect->GetKeptText(), nullptr);
    ASSERT_TRUE(detect->GetKeptText()->IsShown());
    EXPECT_EQ(Flat(detect->GetKeptText()),
              "Your changes to the settings of 'Stage left' (serial 4660) will be programmed onto 'FOH rack' "
              "(serial 2000); its other settings stay.");
    Click(detect->GetUseNodeButton());
    EXPECT_EQ(g_Kobli->m_DeviceName.GetValue(), "FOH rack");
    EXPECT_FALSE(detect->GetKeptText()->IsShown());
}

// What the message and the Detect page say is what is known: a node that kept all but
// one setting was written (its new name shows), a read-back that failed leaves the
// settings written but unconfirmed; neither is "not programmed".
TEST_F(MainWindowWithNode, ProgrammingResultsSayWhatIsKnown)
{
    struct Case
    {
        bool failReadBack;
        const char* message;
        const char* line;
    } const cases[] = {
        {false, "written to the Kobli, but it did not keep these", "Written, but the Kobli did not keep"},
        {true, "not confirmed", "Written, but not confirmed"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        auto faulty = std::make_shared<dxKobliFaultyNode>(node);
        if (!c.failReadBack)
            faulty->faults.drop = {dxKobliField::Port2Universe};
        faulty->faults.failReadBack = c.failReadBack;
        iface = sim.Add(c.failReadBack ? "sim:kobli-b" : "sim:kobli-a", dxKOBLI_VENDOR_ID, dxKOBLI_PRODUCT_ID, faulty);
        Connect();
        ASSERT_TRUE(g_Kobli->IsConnected());
        g_Kobli->m_DeviceName.SetValue(c.failReadBack ? "Read back" : "Stage right");
        g_Kobli->m_Port2UniverseId.SetValue(0x23);
        dxDialogs().seen.clear();
        Click(frame->GetProgramButton());
        ASSERT_EQ(dxDialogs().Messages().size(), 1u);
        const wxString message = dxDialogs().Messages()[0];
        EXPECT_TRUE(message.Contains(c.message)) << message;
        EXPECT_FALSE(message.Contains("not programmed")) << message;
        dxRunEventsFor(200);
        ASSERT_TRUE(weakFrame) << "the window stays open";
        ASSERT_NE(detect->GetResultText(), nullptr);
        EXPECT_TRUE(detect->GetResultText()->IsShown());
        EXPECT_TRUE(Flat(detect->GetResultText()).StartsWith(c.line)) << Flat(detect->GetResultText());
        Connect();  // after a failed read-back the node is read again
        EXPECT_TRUE(detect->GetTitleText()->GetLabel().Contains(c.failReadBack ? "Read back" : "Stage right"))
            << detect->GetTitleText()->GetLabel() << ": the name the node has now";
        EXPECT_EQ(g_Kobli->m_Port2UniverseId.GetValue(), 0x23u) << "the user's settings are kept";
        sim.Unplug(iface);
        Tick();
    }
}

TEST_F(MainWindowWithNode, ANodeThatDropsASettingGetsTheMessageAndTheWindowStays)
{
    auto faulty = std::make_shared<dxKobliFaultyNode>(node);
    faulty->faults.drop = {dxKobliField::Port2Universe};
    iface = sim.Add("sim:kobli", dxKOBLI_VENDOR_ID, dxKOBLI_PRODUCT_ID, faulty);
    Connect();
    g_Kobli->m_Port2UniverseId.SetValue(0x23);
    Click(frame->GetProgramButton());
    EXPECT_EQ(node->setCount, 1);
    ASSERT_EQ(dxDialogs().Messages().size(), 1u);
    const wxString message = dxDialogs().Messages()[0];
    EXPECT_TRUE(message.Contains("did not keep")) << message;
    EXPECT_TRUE(message.Contains("Universe on the Port 2 Settings page")) << message;
    dxRunEventsFor(200);
    ASSERT_TRUE(weakFrame) << "the window stays open";
    EXPECT_EQ(g_Kobli->m_Port2UniverseId.GetValue(), 0x23u);
    EXPECT_TRUE(g_Kobli->HoldsUserSettings());

    // Once the node takes it, the same press programs and closes.
    faulty->faults = dxKobliFaults();
    Click(frame->GetProgramButton());
    EXPECT_EQ(dxKobliRecord::Decode(node->block.data()).m_Ports[1].m_Universe, 0x0223);
    EXPECT_TRUE(dxWaitUntil([&] { return !weakFrame; }, 2000));
}

namespace {
// The window with two nodes behind files, as --simulate=A --simulate=B gives them.
class MainWindowWithTwoNodes : public MainWindowTest
{
protected:
    void SetUp() override
    {
        WriteNode(first, "Dimmer city", 1041);
        WriteNode(second, "FOH rack", 2000);
        // The steps run when the test says.
        OpenWindow(sim, [](dxKobliSetup& window) { window.SetDeviceWatch(std::make_unique<FakeWatch>()); });
    }

    static void WriteNode(const wxString& path, const char* name, std::uint32_t serial)
    {
        unsigned char block[dxKOBLI_REPORT_DATA_SIZE];
        dxKobliSimulation::FactoryBlock(block);
        dxKobliRecord record = dxKobliRecord::Decode(block);
        record.SetName(name);
        record.m_SerialNumber = serial;
        record.Encode(block);
        wxFFile file(path, "wb");
        ASSERT_TRUE(file.IsOpened());
        ASSERT_EQ(file.Write(block, sizeof block), sizeof block);
    }

    // The list's rows, the selected one marked with "*".
    std::string Rows() const
    {
        wxListBox* list = detect->GetNodeList();
        if (!list || !list->IsShown())
            return "(no list)";
        std::string rows;
        for (unsigned i = 0; i < list->GetCount(); ++i)
            rows += std::string(rows.empty() ? "" : ", ") + (int(i) == list->GetSelection() ? "*" : "") +
                    list->GetString(i).ToStdString();
        return rows;
    }

    dxTempDir temp;
    const wxString first = temp.File("node-a.bin");
    const wxString second = temp.File("node-b.bin");
    dxKobliSimulation sim{std::vector<wxString>{first, second}};
};
}  // namespace

// Two nodes: the page lists them and the user picks the second with the keyboard;
// replugging the first keeps the pick, and Program writes the picked node only.
TEST_F(MainWindowWithTwoNodes, TheUserPicksANodeAndOnlyThatOneIsProgrammed)
{
    frame->RunConnectionStep();
    EXPECT_EQ(Rows(), "*Dimmer city (serial 1041), FOH rack (serial 2000)");
    EXPECT_EQ(dxGetAccessibleName(detect->GetNodeList()), "Pick the Kobli to set up:");
    EXPECT_EQ(Title(), "I found my Kobli!\nIts name is 'Dimmer city'");

    wxListBox* list = detect->GetNodeList();
    list->SetFocus();
    ASSERT_TRUE(dxWaitUntil([&] { return detect->IsDescendant(wxWindow::FindFocus()); }, 3000));
    wxUIActionSimulator keys;
    keys.Char(WXK_DOWN);
    ASSERT_TRUE(dxWaitUntil([&] { return Title() == "I found my Kobli!\nIts name is 'FOH rack'"; }, 3000)) << Title();
    EXPECT_EQ(Rows(), "Dimmer city (serial 1041), *FOH rack (serial 2000)");
    EXPECT_EQ(frame->GetProgramButton()->GetLabel(), "Program and Exit");

    const std::string firstBytes = dxReadFileBytes(first);
    wxRemoveFile(first);
    frame->RunConnectionStep();
    EXPECT_EQ(Rows(), "(no list)") << "one node left";
    EXPECT_EQ(Title(), "I found my Kobli!\nIts name is 'FOH rack'");
    {
        wxFFile back(first, "wb");
        ASSERT_TRUE(back.Write(firstBytes.data(), firstBytes.size()));
    }
    frame->RunConnectionStep();
    EXPECT_EQ(Rows(), "*FOH rack (serial 2000), Dimmer city (serial 1041)") << "the first comes back at the end";
    EXPECT_EQ(Title(), "I found my Kobli!\nIts name is 'FOH rack'");

    g_Kobli->m_DeviceName.SetValue("Balcony");
    wxCommandEvent press(wxEVT_BUTTON, frame->GetProgramButton()->GetId());
    press.SetEventObject(frame->GetProgramButton());
    frame->GetProgramButton()->ProcessWindowEvent(press);
    EXPECT_TRUE(dxDialogs().seen.empty()) << "programmed without a message";
    unsigned char block[dxKOBLI_REPORT_DATA_SIZE];
    const std::string written = dxReadFileBytes(second);
    ASSERT_EQ(written.size(), sizeof block);
    std::copy(written.begin(), written.end(), block);
    EXPECT_EQ(dxKobliRecord::Decode(block).GetName(), "Balcony");
    EXPECT_EQ(dxKobliRecord::Decode(block).m_SerialNumber, 2000u);
    EXPECT_EQ(dxReadFileBytes(first), firstBytes) << "the node not picked is untouched";
}

// The picked node unplugged: the other one is not taken in its place; the page names
// the awaited node and the list offers the other; the picked one plugged back is
// worked on again.
TEST_F(MainWindowWithTwoNodes, ThePickedNodeAwayIsNamedAndNotReplaced)
{
    frame->RunConnectionStep();
    const std::string firstBytes = dxReadFileBytes(first);
    wxRemoveFile(first);
    frame->RunConnectionStep();
    EXPECT_EQ(detect->GetTitleText()->GetLabel(), "I cannot find my Kobli.. :(");
    EXPECT_EQ(Flat(detect->GetDetailText()), "The Kobli you picked, 'Dimmer city' (serial 1041), is not plugged in. "
                                             "Plug it in again, or pick another one from the list.");
    EXPECT_EQ(Rows(), "FOH rack (serial 2000)");
    EXPECT_EQ(frame->GetProgramButton()->GetLabel(), "Exit");
    {
        wxFFile back(first, "wb");
        ASSERT_TRUE(back.Write(firstBytes.data(), firstBytes.size()));
    }
    frame->RunConnectionStep();
    EXPECT_EQ(Title(), "I found my Kobli!\nIts name is 'Dimmer city'");
    EXPECT_EQ(Rows(), "FOH rack (serial 2000), *Dimmer city (serial 1041)");
    EXPECT_EQ(detect->GetDetailText()->GetLabel(), "Serialnumber: 1041");
}

namespace {
// Picks a row of the Detect page's list as the user's click does.
void PickRow(dxDetectPanel* detect, int row)
{
    wxListBox* list = detect->GetNodeList();
    ASSERT_NE(list, nullptr);
    list->SetSelection(row);
    wxCommandEvent picked(wxEVT_LISTBOX, list->GetId());
    picked.SetEventObject(list);
    picked.SetInt(row);
    list->ProcessWindowEvent(picked);
    dxProcessEvents();
}
}  // namespace

// Picking another node while the pages hold edits asks: carry them over (only what was
// edited goes: the other node keeps its name), discard them (the other node's own
// settings), or cancel (the node worked on stays, with the edits).
TEST_F(MainWindowWithTwoNodes, PickingAnotherNodeWithEditsAsksWhatToDoWithThem)
{
    struct Case
    {
        const char* what;
        int answer;
        const char* name;   // the node worked on afterwards, and the name the pages hold
        unsigned universe;  // port 2's universe ID in the pages afterwards
        const char* rows;
    } const cases[] = {
        {"carry over", wxID_YES, "FOH rack", 9, "Dimmer city (serial 1041), *FOH rack (serial 2000)"},
        {"discard", wxID_NO, "FOH rack", 0, "Dimmer city (serial 1041), *FOH rack (serial 2000)"},
        {"cancel", wxID_CANCEL, "Dimmer city", 9, "*Dimmer city (serial 1041), FOH rack (serial 2000)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        dxDialogs().Reset();
        frame->RunConnectionStep();
        ASSERT_EQ(Rows(), "*Dimmer city (serial 1041), FOH rack (serial 2000)");
        g_Kobli->m_Port2UniverseId.SetValue(9);
        dxDialogs().answers.push_back(c.answer);
        PickRow(detect, 1);
        ASSERT_EQ(dxDialogs().Messages().size(), 1u);
        EXPECT_EQ(dxDialogs().Messages()[0], "Your changes have not been programmed into 'Dimmer city' (serial 1041).");
        EXPECT_EQ(Title(), wxString::Format("I found my Kobli!\nIts name is '%s'", c.name));
        EXPECT_EQ(Rows(), c.rows);
        EXPECT_EQ(g_Kobli->m_DeviceName.GetValue(), c.name);
        EXPECT_EQ(g_Kobli->m_Port2UniverseId.GetValue(), c.universe);
    }

    // Without edits nothing is asked.
    TearDown();
    SetUp();
    dxDialogs().Reset();
    frame->RunConnectionStep();
    PickRow(detect, 1);
    EXPECT_TRUE(dxDialogs().seen.empty());
    EXPECT_EQ(Title(), "I found my Kobli!\nIts name is 'FOH rack'");
}

// A static address another node plugged in holds is refused before anything is sent,
// naming that node.
TEST_F(MainWindowWithTwoNodes, AnAddressAnotherNodeHoldsIsRefused)
{
    unsigned char block[dxKOBLI_REPORT_DATA_SIZE] = {};
    const std::string bytes = dxReadFileBytes(second);
    ASSERT_EQ(bytes.size(), sizeof block);
    std::copy(bytes.begin(), bytes.end(), block);
    dxKobliRecord foh = dxKobliRecord::Decode(block);
    foh.m_IpAddress = 0x0A000007;
    foh.m_SubnetMask = 0xFF000000;
    foh.Encode(block);
    {
        wxFFile file(second, "wb");
        ASSERT_EQ(file.Write(block, sizeof block), sizeof block);
    }
    frame->RunConnectionStep();
    ASSERT_EQ(Title(), "I found my Kobli!\nIts name is 'Dimmer city'");
    g_Kobli->m_IpAddress.SetValue("10.0.0.7");
    g_Kobli->m_SubnetMask.SetValue("255.0.0.0");
    const std::string before = dxReadFileBytes(first);
    wxCommandEvent press(wxEVT_BUTTON, frame->GetProgramButton()->GetId());
    press.SetEventObject(frame->GetProgramButton());
    frame->GetProgramButton()->ProcessWindowEvent(press);
    ASSERT_EQ(dxDialogs().Messages().size(), 1u);
    const wxString message = dxDialogs().Messages()[0];
    EXPECT_TRUE(message.Contains("10.0.0.7") && message.Contains("'FOH rack' (serial 2000)")) << message;
    EXPECT_EQ(dxReadFileBytes(first), before) << "nothing was programmed";
    dxProcessEvents();
    EXPECT_TRUE(weakFrame) << "the window stays";

    // Another address goes through.
    dxDialogs().Reset();
    g_Kobli->m_IpAddress.SetValue("10.0.0.8");
    frame->GetProgramButton()->ProcessWindowEvent(press);
    EXPECT_TRUE(dxDialogs().seen.empty());
    EXPECT_NE(dxReadFileBytes(first), before);
}
