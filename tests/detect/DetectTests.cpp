// The main window with a simulated node: the one-second connection tick, the
// action button's label, the Detect page following the state, and programming.
#include "device/DeviceIds.h"
#include "device/HidSimulated.h"
#include "device/Kobli.h"
#include "device/KobliSimulation.h"
#include "tests/support/GuiTest.h"
#include "wizard/DetectPanel.h"
#include "wizard/KobliSetup.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/stopwatch.h>
#include <wx/weakref.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const char* const NOT_FOUND = "I cannot find my Kobli.. :(";
const char* const PROGRAM = "Program and Exit";

// One tick of the main window is 1000 ms; allow for a loaded machine beyond it.
constexpr int TICK_BOUND_MS = 1000 + 400;
// The Detect page's own timer is 100 ms.
constexpr int PAGE_BOUND_MS = 100 + 150;

class MainWindowWithNode : public testing::Test
{
protected:
    void SetUp() override
    {
        dxHidPlatform::SetDefault(&sim);
        node = std::make_shared<dxHidMemoryNode>();
        dxKobliConfig c;
        c.SetName("Stage left");
        c.m_SerialNumber = 4660;
        c.m_MacAddress = {0x02, 0x4B, 0x4F, 0x01, 0x02, 0x03};
        c.m_Flags = dxKOBLI_FLAG_REMOTE;
        c.m_Ports[0] = {dxKOBLI_MODE_INPUT, dxKOBLI_MODE_INPUT, 0x0301, 0, 0};
        c.m_Ports[1] = {dxKOBLI_MODE_OUTPUT, dxKOBLI_MODE_OUTPUT, 0x0205, 0, 0};
        c.Encode(node->block.data());

        frame = new dxKobliSetup(nullptr, wxID_ANY, "Kobli Setup");
        weakFrame = frame;
        frame->Show();
        dxProcessEvents();
        detect = dynamic_cast<dxDetectPanel*>(frame->GetCurrentPage());
        ASSERT_NE(detect, nullptr);
    }

    void TearDown() override
    {
        if (weakFrame)
            weakFrame->Destroy();
        dxWaitUntil([&] { return !weakFrame; }, 2000);
        dxHidPlatform::SetDefault(nullptr);
    }

    void PlugIn() { iface = sim.Add("sim:kobli", dxKOBLI_VENDOR_ID, dxKOBLI_PRODUCT_ID, node); }

    void Click(wxButton* button)
    {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }

    wxString Label() const { return frame->GetProgramButton()->GetLabel(); }
    wxString Title() const { return detect->GetTitleText()->GetLabel(); }
    wxString Detail() const { return detect->GetDetailText()->GetLabel(); }

    // Waits for the node to be connected and shown, from a state with the node plugged in.
    void WaitConnected()
    {
        ASSERT_TRUE(dxWaitUntil([&] { return g_Kobli->IsConnected(); }, TICK_BOUND_MS));
        ASSERT_EQ(Label(), PROGRAM);
        ASSERT_TRUE(dxWaitUntil([&] { return Title() != NOT_FOUND; }, PAGE_BOUND_MS));
    }

    dxHidSimulated sim;
    std::shared_ptr<dxHidMemoryNode> node;
    std::shared_ptr<dxHidSimInterface> iface;
    dxKobliSetup* frame = nullptr;
    wxWeakRef<dxKobliSetup> weakFrame;
    dxDetectPanel* detect = nullptr;
};

}  // namespace

TEST_F(MainWindowWithNode, LabelAndDetectPageFollowTheNode)
{
    EXPECT_EQ(Title(), NOT_FOUND);
    EXPECT_EQ(Detail(), "");
    // A tick without a node keeps "Exit".
    dxRunEventsFor(1100);
    EXPECT_EQ(Label(), "Exit");
    EXPECT_EQ(Title(), NOT_FOUND);

    // The node appears: the next tick connects and turns the label; the page follows
    // the state within its own period.
    wxStopWatch sincePlug;
    PlugIn();
    ASSERT_TRUE(dxWaitUntil([&] { return g_Kobli->IsConnected(); }, TICK_BOUND_MS));
    wxStopWatch sinceState;
    EXPECT_EQ(Label(), PROGRAM) << "the label turns in the tick that connected";
    EXPECT_EQ(frame->GetProgramButton()->GetSize().GetWidth(), 120);
    ASSERT_TRUE(dxWaitUntil([&] { return Title() != NOT_FOUND; }, PAGE_BOUND_MS))
        << "the Detect page took longer than its timer";
    EXPECT_EQ(Title(), "I found my Kobli!\nIts name is 'Stage left'");
    EXPECT_EQ(Detail(), "Serialnumber: 4660");
    EXPECT_LE(sincePlug.Time(), TICK_BOUND_MS + PAGE_BOUND_MS);
    EXPECT_EQ(node->getCount, 1);

    // While the state holds, neither the label nor the page texts are set again, and
    // the node is not polled.
    frame->GetProgramButton()->SetLabel("sentinel");
    detect->GetTitleText()->SetLabel("title sentinel");
    g_Kobli->m_DeviceName.SetValue("Renamed");
    dxRunEventsFor(2200);
    EXPECT_EQ(Label(), "sentinel");
    EXPECT_EQ(Title(), "title sentinel");
    EXPECT_EQ(node->getCount, 1);
    frame->GetProgramButton()->SetLabel(PROGRAM);

    // Unplugged after the read: not noticed until an exchange fails. A failed
    // programming then drops the state; the page follows at once, the label at the
    // next tick (the node is gone, so it stays "Exit").
    sim.Unplug(iface);
    dxRunEventsFor(1100);
    EXPECT_EQ(Label(), PROGRAM);
    Click(frame->GetProgramButton());
    ASSERT_TRUE(weakFrame) << "a failed programming must not close the window";
    EXPECT_FALSE(g_Kobli->IsConnected());
    EXPECT_TRUE(dxWaitUntil([&] { return Title() == NOT_FOUND; }, PAGE_BOUND_MS));
    EXPECT_EQ(Detail(), "");
    EXPECT_TRUE(dxWaitUntil([&] { return Label() == "Exit"; }, TICK_BOUND_MS));
    frame->GetProgramButton()->SetLabel("sentinel");
    dxRunEventsFor(1100);
    EXPECT_EQ(Label(), "sentinel") << "label set again although the state held";
}

TEST_F(MainWindowWithNode, ProgramAndExitWritesOneRecordAndCloses)
{
    PlugIn();
    WaitConnected();
    g_Kobli->m_DeviceName.SetValue("Stage right");
    g_Kobli->m_Port2UniverseId.SetValue(0x25);

    Click(frame->GetProgramButton());
    EXPECT_EQ(node->setCount, 1);
    EXPECT_TRUE(dxDialogs().seen.empty()) << "success shows no message";
    const dxKobliConfig sent = dxKobliConfig::Decode(node->block.data());
    EXPECT_EQ(sent.GetName(), "Stage right");
    EXPECT_EQ(sent.m_Ports[1].m_Universe, 0x0225);
    EXPECT_EQ(sent.m_SerialNumber, 4660) << "identity goes back as read";
    EXPECT_EQ(sent.m_Flags, dxKOBLI_FLAG_REMOTE);

    EXPECT_TRUE(dxWaitUntil([&] { return !weakFrame; }, 2000)) << "the window closes";
    EXPECT_EQ(g_Kobli, nullptr) << "the device object dies with the window";
    EXPECT_EQ(node->setCount, 1);
}

TEST_F(MainWindowWithNode, FailingNodeShowsTheMessageAndKeepsTheWindowAndSettings)
{
    PlugIn();
    WaitConnected();
    g_Kobli->m_DeviceName.SetValue("Edited");
    iface->failNextSet = true;

    Click(frame->GetProgramButton());
    EXPECT_EQ(node->setCount, 0);
    ASSERT_EQ(dxDialogs().Messages().size(), 1u);
    EXPECT_NE(dxDialogs().Messages()[0].Find("not programmed"), wxNOT_FOUND) << dxDialogs().Messages()[0];
    dxRunEventsFor(200);
    ASSERT_TRUE(weakFrame) << "the window stays open";
    EXPECT_EQ(g_Kobli->m_DeviceName.GetValue(), "Edited");

    // The node is still there: the next tick reconnects without overwriting the
    // edits, and a second press programs them and closes.
    WaitConnected();
    EXPECT_EQ(g_Kobli->m_DeviceName.GetValue(), "Edited");
    Click(frame->GetProgramButton());
    EXPECT_EQ(node->setCount, 1);
    EXPECT_EQ(dxKobliConfig::Decode(node->block.data()).GetName(), "Edited");
    EXPECT_TRUE(dxWaitUntil([&] { return !weakFrame; }, 2000));
}

TEST_F(MainWindowWithNode, ExitWithoutNodeMakesNoExchange)
{
    dxRunEventsFor(1100);
    ASSERT_EQ(Label(), "Exit");
    PlugIn();  // plugged in after the last tick: not yet connected
    Click(frame->GetProgramButton());
    EXPECT_TRUE(dxWaitUntil([&] { return !weakFrame; }, 2000));
    EXPECT_EQ(node->setCount, 0);
    EXPECT_EQ(node->getCount, 0);
    EXPECT_TRUE(dxDialogs().seen.empty());
}

TEST_F(MainWindowWithNode, CloseBoxNeverProgramsTheNode)
{
    PlugIn();
    WaitConnected();
    g_Kobli->m_DeviceName.SetValue("Not sent");
    frame->Close(false);
    EXPECT_TRUE(dxWaitUntil([&] { return !weakFrame; }, 2000));
    EXPECT_EQ(node->setCount, 0);
    EXPECT_EQ(dxKobliConfig::Decode(node->block.data()).GetName(), "Stage left");
}

// Time from a node appearing to the Detect page showing it, over 20 appearances at
// arbitrary moments of the one-second tick. Bounded by the two timers (1.1 s).
TEST_F(MainWindowWithNode, AppearanceToDetectPageTiming)
{
    std::vector<long> samples;
    for (int i = 0; i < 20; ++i)
    {
        // Spread the moments of appearance evenly over the one-second tick.
        dxRunEventsFor((i * 50) % 1000);
        wxStopWatch watch;
        PlugIn();
        ASSERT_TRUE(dxWaitUntil([&] { return Title() != NOT_FOUND; }, TICK_BOUND_MS + PAGE_BOUND_MS));
        samples.push_back(watch.Time());

        // Take it away again: unplug and let an exchange fail.
        sim.Unplug(iface);
        EXPECT_FALSE(g_Kobli->Program());
        ASSERT_TRUE(dxWaitUntil([&] { return Title() == NOT_FOUND; }, PAGE_BOUND_MS));
    }
    std::sort(samples.begin(), samples.end());
    const long median = (samples[9] + samples[10]) / 2;
    std::printf("appearance -> Detect page over %zu appearances: median %ld ms, min %ld ms, max %ld ms "
                "(median / 1100 ms bound = %.2f)\n",
                samples.size(), median, samples.front(), samples.back(), median / 1100.0);
    EXPECT_LE(samples.back(), TICK_BOUND_MS + PAGE_BOUND_MS);
}

// Settings given before the node came are kept; the Detect page says so, names the
// node by its own name, and offers the node's settings instead.
TEST_F(MainWindowWithNode, EditedSettingsAreKeptWhenTheNodeComesAndThePageSaysSo)
{
    g_Kobli->m_DeviceName.SetValue("Mine");
    g_Kobli->m_Port1UniverseId.SetValue(35);
    PlugIn();
    WaitConnected();
    EXPECT_EQ(Title(), "I found my Kobli!\nIts name is 'Stage left'") << "the node's own name, beside its serial";
    EXPECT_EQ(Detail(), "Serialnumber: 4660");
    EXPECT_TRUE(detect->GetUseNodeButton()->IsShown());
    EXPECT_TRUE(detect->GetKeptText()->IsShown());
    EXPECT_EQ(detect->GetUseNodeButton()->GetLabel(), "Use the Kobli's settings");
    EXPECT_EQ(g_Kobli->m_DeviceName.GetValue(), "Mine");
    EXPECT_EQ(g_Kobli->m_Port1UniverseId.GetValue(), 35u);

    Click(detect->GetUseNodeButton());
    EXPECT_EQ(g_Kobli->m_DeviceName.GetValue(), "Stage left");
    EXPECT_EQ(g_Kobli->m_Port1UniverseId.GetValue(), 1u);
    EXPECT_FALSE(detect->GetKeptText()->IsShown());
    EXPECT_FALSE(detect->GetUseNodeButton()->IsShown());
}

TEST_F(MainWindowWithNode, NoKeptSettingsLineWithoutEdits)
{
    PlugIn();
    WaitConnected();  // the page's tick that showed the node also judged the settings
    EXPECT_FALSE(detect->GetKeptText()->IsShown());
    EXPECT_FALSE(detect->GetUseNodeButton()->IsShown());
}

TEST_F(MainWindowWithNode, InvalidSettingsAreNamedAndNothingIsProgrammed)
{
    PlugIn();
    WaitConnected();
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

TEST_F(MainWindowWithNode, ANodeThatDropsASettingGetsTheMessageAndTheWindowStays)
{
    auto faulty = std::make_shared<dxKobliFaultyNode>(node);
    faulty->faults.dropField = true;
    faulty->faults.field = dxKobliField::Port2Universe;
    iface = sim.Add("sim:kobli", dxKOBLI_VENDOR_ID, dxKOBLI_PRODUCT_ID, faulty);
    WaitConnected();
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
    EXPECT_EQ(dxKobliConfig::Decode(node->block.data()).m_Ports[1].m_Universe, 0x0223);
    EXPECT_TRUE(dxWaitUntil([&] { return !weakFrame; }, 2000));
}
