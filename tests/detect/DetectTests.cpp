// The main window with a simulated node: the one-second connection tick, the
// action button's label, the Detect page following the state, and programming.
// The tests run the window's connection step and the page's update by hand, as the
// two timers would; one test shows that the timers run them. How long the page takes
// to follow a node is measured in bench/detection.
#include "device/DeviceIds.h"
#include "device/HidSimulated.h"
#include "device/Kobli.h"
#include "tests/support/GuiTest.h"
#include "wizard/DetectPanel.h"
#include "wizard/KobliSetup.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

namespace {

const char* const NOT_FOUND = "I cannot find my Kobli.. :(";
const char* const PROGRAM = "Program and Exit";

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

    // One tick of each timer: the window's connection step, then the page's update.
    void Tick()
    {
        frame->RunConnectionStep();
        detect->UpdateState();
    }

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
    Tick();
    EXPECT_EQ(Label(), "Exit");
    EXPECT_EQ(Title(), NOT_FOUND);

    // The node appears: the next connection step connects and turns the label; the
    // page follows at its own next update, not before.
    PlugIn();
    frame->RunConnectionStep();
    ASSERT_TRUE(g_Kobli->IsConnected());
    EXPECT_EQ(Label(), PROGRAM) << "the label turns in the tick that connected";
    EXPECT_EQ(frame->GetProgramButton()->GetSize().GetWidth(), 120);
    EXPECT_EQ(Title(), NOT_FOUND);
    detect->UpdateState();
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

    // Unplugged after the read: not noticed until an exchange fails. A failed
    // programming then drops the state; the page follows at its next update, the label
    // at the next tick (the node is gone, so it stays "Exit").
    sim.Unplug(iface);
    Tick();
    EXPECT_EQ(Label(), PROGRAM);
    Click(frame->GetProgramButton());
    ASSERT_TRUE(weakFrame) << "a failed programming must not close the window";
    EXPECT_FALSE(g_Kobli->IsConnected());
    detect->UpdateState();
    EXPECT_EQ(Title(), NOT_FOUND);
    EXPECT_EQ(Detail(), "");
    frame->RunConnectionStep();
    EXPECT_EQ(Label(), "Exit");
    frame->GetProgramButton()->SetLabel("sentinel");
    Tick();
    EXPECT_EQ(Label(), "sentinel") << "label set again although the state held";
}

// The timers themselves: left to run, the window's tick connects a node that appears
// and the page follows at its next update, without anyone calling the steps.
TEST_F(MainWindowWithNode, PageFollowsANewNodeAtTheNextTicks)
{
    PlugIn();
    // Generous bounds: a late tick on a loaded machine is not what this test is about.
    ASSERT_TRUE(dxWaitUntil([&] { return g_Kobli->IsConnected(); }, 5000)) << "the one-second tick did not run";
    EXPECT_TRUE(dxWaitUntil([&] { return Label() == PROGRAM; }, 1000));
    EXPECT_TRUE(dxWaitUntil([&] { return Title() != NOT_FOUND; }, 1000)) << "the page's own timer did not run";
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
    EXPECT_EQ(dxKobliConfig::Decode(node->block.data()).GetName(), "Edited");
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

TEST_F(MainWindowWithNode, CloseBoxNeverProgramsTheNode)
{
    PlugIn();
    Connect();
    g_Kobli->m_DeviceName.SetValue("Not sent");
    frame->Close(false);
    EXPECT_TRUE(dxWaitUntil([&] { return !weakFrame; }, 2000));
    EXPECT_EQ(node->setCount, 0);
    EXPECT_EQ(dxKobliConfig::Decode(node->block.data()).GetName(), "Stage left");
}
