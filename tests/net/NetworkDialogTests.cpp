// The wizard's "Check on network" window on a simulated network and a simulated node
// read over USB: what it says before, while and after looking, and the order and
// marks of what it found. The network's clock moves only when the check waits, so a
// 3 s window takes no real time.
#include "device/DeviceIds.h"
#include "simulation/HidSimulated.h"
#include "device/Kobli.h"
#include "net/KobliOnNetwork.h"
#include "tests/net/FakeNet.h"
#include "tests/support/GuiTest.h"
#include "wizard/NetworkDialog.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>

namespace {

// A label's text without the line breaks its wrapping put in.
std::string Flat(const wxStaticText* text)
{
    wxString label = text->GetLabel();
    label.Replace("\n", " ");
    return std::string(label.utf8_str());
}

class NetworkDialog : public testing::Test
{
protected:
    void SetUp() override
    {
        dxHidPlatform::SetDefault(&hid);
        node = std::make_shared<dxHidMemoryNode>();
        record.SetName("Stage left");
        record.m_IpAddress = dxIp(2, 4, 5, 6);
        record.m_SubnetMask = dxIp(255, 0, 0, 0);
        record.m_MacAddress = {0x02, 0x4B, 0x4F, 0x0A, 0x0B, 0x0C};
        record.m_Ports[0] = {dxKOBLI_MODE_OUTPUT, dxKOBLI_MODE_OUTPUT, 0x212, 0, 0};
        record.m_Ports[1] = {dxKOBLI_MODE_OUTPUT, dxKOBLI_MODE_OUTPUT, 0x200, 0, 0};
        record.Encode(node->block.data());
        hid.Add("sim:0", dxKOBLI_VENDOR_ID, dxKOBLI_PRODUCT_ID, node);
        kobli = std::make_unique<dxKobli>();
        ASSERT_EQ(kobli->Connect(), dxConnectStep::NewlyOpened);
        net.interfaces = {{"eth0", dxIp(192, 168, 1, 10), dxIp(255, 255, 255, 0)}};
    }
    void TearDown() override
    {
        if (dialog)
            dialog->Destroy();
        dxProcessEvents();
        dxHidPlatform::SetDefault(nullptr);
    }
    dxNetworkDialog* Open()
    {
        dialog = new dxNetworkDialog(nullptr, kobli.get());
        dialog->SetPlatform(&net);
        dialog->SetClock([this] { return net.Now(); });
        dialog->Show();
        return dialog;
    }
    // The node (and another one) answer the first poll.
    void Answer(const dxKobliRecord& onNode)
    {
        long long at = 200;
        dxArtPollReply other;
        other.ip = dxIp(2, 0, 0, 9);
        other.shortName = "Dimmer 12";
        other.mac = {0, 0x50, 0xC2, 0, 0, 9};
        net.incoming.push_back({dxBuildArtPollReply(other), other.ip, at});
        for (const dxArtPollReply& r : dxKobliReplies(onNode))
            net.incoming.push_back({dxBuildArtPollReply(r), r.ip, at += 100});
    }
    void RunCheck()
    {
        dialog->StartCheck();
        ASSERT_TRUE(dxWaitUntil([this] { return !dialog->IsChecking(); }, 5000));
        ASSERT_TRUE(dxWaitUntil([this] { return dialog->GetCheckButton()->IsEnabled(); }, 5000));
    }

    dxHidSimulated hid;
    std::shared_ptr<dxHidMemoryNode> node;
    dxKobliRecord record;
    std::unique_ptr<dxKobli> kobli;
    dxFakeNet net;
    dxNetworkDialog* dialog = nullptr;
};

}  // namespace

TEST_F(NetworkDialog, NothingIsSentUntilAsked)
{
    Open();
    EXPECT_EQ(net.opened, 0);
    EXPECT_TRUE(net.sent.empty());
    EXPECT_EQ(dialog->GetStatusText()->GetLabel(), "Nothing has been sent on the network yet.");
    // The advice needs no traffic.
    EXPECT_EQ(Flat(dialog->GetAdviceText()),
              "This computer has 192.168.1.10/24; the Kobli is at 2.4.5.6/8. Give this computer an address such as "
              "2.4.5.200 with mask 255.0.0.0, or the Kobli one in 192.168.1.x.");
}

TEST_F(NetworkDialog, ListsTheProgrammedKobliFirstWithEachSettingMarked)
{
    dxKobliRecord onNode = record;
    onNode.m_Ports[0].m_Universe = 0x213;  // the node reports another universe
    Answer(onNode);
    Open();
    RunCheck();
    EXPECT_EQ(net.opened, 1);
    EXPECT_EQ(dialog->GetStatusText()->GetLabel(), "Found 2 Art-Net nodes.");
    ASSERT_EQ(dialog->GetListedNodes().size(), 2u);
    EXPECT_EQ(dialog->GetListedNodes()[0].ip, dxIp(2, 4, 5, 6));  // answered after the other one
    EXPECT_EQ(dialog->GetCellText(0, 0), "Your Kobli");
    EXPECT_EQ(dialog->GetCellText(1, 3), "Dimmer 12");
    wxString findings = dialog->GetFindingsText()->GetLabel();
    findings.Replace("\n", " ");
    EXPECT_TRUE(findings.StartsWith("Your Kobli answered from 2.4.5.6:")) << findings;
    // This computer is in another network, yet the Kobli answered: the advice says
    // how both are true instead of contradicting the answer.
    EXPECT_EQ(Flat(dialog->GetAdviceText()).rfind("The Kobli answered although this computer is not in its network", 0),
              0u)
        << Flat(dialog->GetAdviceText());
    EXPECT_NE(findings.Find("OK  IP Address on the IP Settings page: as programmed (2.4.5.6)"), wxNOT_FOUND)
        << findings;
    // In the page's words and numbering, not the command line's.
    EXPECT_NE(findings.Find("DIFFERS  Universe on the Port 1 Settings page: programmed Art-Net Port-Address 18 (Net 0, "
                            "Sub-Net 1, Universe 2), the Kobli reports Art-Net Port-Address 19 (Net 0, Sub-Net 1, "
                            "Universe 3)"),
              wxNOT_FOUND)
        << findings;
}

TEST_F(NetworkDialog, SaysWhatCannotBeDone)
{
    struct Case
    {
        const char* what;
        std::function<void(dxFakeNet&)> setUp;
        const char* status;
    };
    const Case cases[] = {
        {"nobody answers", [](dxFakeNet&) {}, "No Art-Net node answered within 3.0 s."},
        {"port taken", [](dxFakeNet& n) { n.openFails = dxNetOpenError::PortInUse; },
         "UDP port 6454 is taken by another program that does not share it (another Art-Net program?). Close it and "
         "check again."},
        // The advice above says why; the status does not say it again.
        {"nothing up", [](dxFakeNet& n) { n.interfaces.clear(); }, "Nothing was sent."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.setUp(net);
        Open();
        RunCheck();
        EXPECT_EQ(Flat(dialog->GetStatusText()), c.status);
        EXPECT_EQ(Flat(dialog->GetAdviceText()).find(c.status), std::string::npos) << "said twice";
        if (std::string(c.what) == "nobody answers")
        {
            EXPECT_EQ(Flat(dialog->GetFindingsText()),
                      "Your Kobli 'Stage left' (02:4b:4f:0a:0b:0c) did not answer. Check the network cable and the "
                      "link light at the Kobli's network socket, that the Kobli has power, that this computer's "
                      "firewall lets UDP port 6454 through, and that no other Art-Net program holds that port.");
        }
        dialog->Destroy();
        dialog = nullptr;
        dxProcessEvents();
        net = dxFakeNet();
        net.interfaces = {{"eth0", dxIp(192, 168, 1, 10), dxIp(255, 255, 255, 0)}};
    }
}

TEST_F(NetworkDialog, ClosingWhileLookingStopsTheCheck)
{
    Open();
    dialog->SetClock(nullptr);  // the real clock: the check would take 3 s
    net.clock = 0;
    dialog->StartCheck();
    EXPECT_TRUE(dialog->IsChecking());
    dialog->Close();
    dialog = nullptr;
    dxProcessEvents();  // destroyed; its worker joined
    SUCCEED();
}
