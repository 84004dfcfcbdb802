#include "tests/pages/PageFixture.h"
#include "wizard/IPPanel.h"
#include "wizard/PageRow.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <array>

namespace {

class IPPage : public PageTest
{
protected:
    dxIPPanel* Make() { return Show(new dxIPPanel(Parent())); }
    wxChoice* Mode(wxWindow* page) { return Find<wxChoice>(page, dxIPPanel::ID_MODE); }
    wxTextCtrl* Ip(wxWindow* page) { return Find<wxTextCtrl>(page, dxIPPanel::ID_IP); }
    wxTextCtrl* Mask(wxWindow* page) { return Find<wxTextCtrl>(page, dxIPPanel::ID_MASK); }
    wxCheckBox* Dhcp(wxWindow* page) { return Find<wxCheckBox>(page, dxIPPanel::ID_DHCP_SERVER); }
};

TEST_F(IPPage, DefaultsShowDynamicWithDisabledZeroFields)
{
    dxIPPanel* page = Make();
    EXPECT_EQ(Mode(page)->GetSelection(), 0);
    EXPECT_EQ(Mode(page)->GetStringSelection(), "Dynamic");
    for (wxTextCtrl* field : {Ip(page), Mask(page)})
    {
        EXPECT_FALSE(field->IsEnabled());
        EXPECT_EQ(field->GetValue(), "0.0.0.0");
    }
}

struct DynamicCase
{
    const char* ip;
    const char* mask;
    bool dynamic;
};

// Dynamic exactly when both texts are "0.0.0.0"; anything else is static.
TEST_F(IPPage, DynamicTestLooksAtBothTextsExactly)
{
    const DynamicCase cases[] = {
        {"0.0.0.0", "0.0.0.0", true},   {"0.0.0.0", "255.0.0.0", false},
        {"10.0.0.5", "0.0.0.0", false}, {"", "", false},
        {"0.0.0.0 ", "0.0.0.0", false}, {"10.0.0.5", "255.0.0.0", false},
    };
    dxIPPanel* page = Make();
    for (const DynamicCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.ip) + " / " + c.mask);
        m_Kobli->m_IpAddress.SetValue(c.ip);
        m_Kobli->m_SubnetMask.SetValue(c.mask);
        Reshow(page);
        EXPECT_EQ(Mode(page)->GetSelection(), c.dynamic ? 0 : 1);
        EXPECT_EQ(Ip(page)->IsEnabled(), !c.dynamic);
        EXPECT_EQ(Mask(page)->IsEnabled(), !c.dynamic);
        EXPECT_EQ(Ip(page)->GetValue(), c.ip);
        EXPECT_EQ(Mask(page)->GetValue(), c.mask);
    }
}

TEST_F(IPPage, ChoosingStaticEmptiesAndDynamicZeroesBothAddresses)
{
    dxIPPanel* page = Make();
    Pick(Mode(page), 1);
    EXPECT_EQ(m_Kobli->m_IpAddress.GetValue(), "");
    EXPECT_EQ(m_Kobli->m_SubnetMask.GetValue(), "");
    EXPECT_TRUE(Ip(page)->IsEnabled());
    EXPECT_TRUE(Mask(page)->IsEnabled());
    EXPECT_EQ(Ip(page)->GetValue(), "");

    Ip(page)->SetValue("10.0.0.5");  // raises the text event typing raises
    Pick(Mode(page), 0);
    EXPECT_EQ(m_Kobli->m_IpAddress.GetValue(), "0.0.0.0");
    EXPECT_EQ(m_Kobli->m_SubnetMask.GetValue(), "0.0.0.0");
    EXPECT_FALSE(Ip(page)->IsEnabled());
    EXPECT_EQ(Ip(page)->GetValue(), "0.0.0.0");
    EXPECT_EQ(Mask(page)->GetValue(), "0.0.0.0");
}

struct DefaultCase
{
    std::array<std::uint8_t, 6> mac;
    const char* ip;
};

// The shown line that starts with "Set to Default", unwrapped; empty when none shows.
wxString ShownNote(wxWindow* page)
{
    for (wxWindow* child : page->GetChildren())
        if (auto* text = dynamic_cast<wxStaticText*>(child))
        {
            wxString label = text->GetLabel();
            label.Replace("\n", " ");
            if (text->IsShown() && label.StartsWith("\"Set to Default\""))
                return label;
        }
    return wxString();
}

TEST_F(IPPage, SetToDefaultDerivesAClassAAddressFromTheHardwareAddress)
{
    const DefaultCase cases[] = {
        {{0x02, 0x4B, 0x4F, 0x0A, 0x0B, 0x0C}, "2.10.11.12"},
        {{0, 0, 0, 0, 0, 0}, "2.0.0.0"},  // no node read yet
        {{0xFF, 0xFF, 0xFF, 0xC8, 0xC9, 0xFF}, "2.200.201.255"},
    };
    dxIPPanel* page = Make();
    for (const DefaultCase& c : cases)
    {
        SCOPED_TRACE(c.ip);
        m_Kobli->m_MacAddress = c.mac;
        m_Kobli->m_DhcpServerEnabled.SetValue(false);
        Pick(Mode(page), 0);
        Click(Find<wxButton>(page, dxIPPanel::ID_DEFAULT));
        EXPECT_EQ(m_Kobli->m_IpAddress.GetValue(), c.ip);
        EXPECT_EQ(m_Kobli->m_SubnetMask.GetValue(), "255.0.0.0");
        EXPECT_TRUE(m_Kobli->m_DhcpServerEnabled.GetValue());
        EXPECT_EQ(Mode(page)->GetSelection(), 1);
        EXPECT_TRUE(Ip(page)->IsEnabled());
        EXPECT_EQ(Ip(page)->GetValue(), c.ip);
        EXPECT_EQ(Mask(page)->GetValue(), "255.0.0.0");
        EXPECT_TRUE(Dhcp(page)->GetValue()) << "the DHCP server it switches on is shown";
        // And a line says what it set and why, so nobody meets a DHCP server on the rig
        // unawares.
        EXPECT_EQ(ShownNote(page),
                  wxString::Format("\"Set to Default\" gave the Kobli its factory network: the static address %s with "
                                   "mask 255.0.0.0, and its DHCP server on, so that a computer plugged straight into "
                                   "it gets an address.",
                                   c.ip));
    }
    // A change to what it set takes the line away.
    Click(Dhcp(page));
    EXPECT_EQ(ShownNote(page), "");
}

// The node's DHCP server is shown and set on the page: a read node or loaded file
// shows its value, a click stores it.
TEST_F(IPPage, TheDhcpServerIsAVisibleCheckBox)
{
    dxIPPanel* page = Make();
    EXPECT_EQ(Dhcp(page)->GetLabel(), "DHCP server");
    EXPECT_TRUE(Dhcp(page)->IsShown());
    EXPECT_EQ(Dhcp(page)->GetValue(), m_Kobli->m_DhcpServerEnabled.GetValue());
    for (bool value : {false, true})
    {
        m_Kobli->m_DhcpServerEnabled.SetValue(value);  // as a node read or file load does
        Reshow(page);
        EXPECT_EQ(Dhcp(page)->GetValue(), value);
    }
    Click(Dhcp(page));
    EXPECT_FALSE(m_Kobli->m_DhcpServerEnabled.GetValue());
    bool explained = false;
    for (wxWindow* child : page->GetChildren())
        if (auto* text = dynamic_cast<wxStaticText*>(child))
        {
            wxString label = text->GetLabel();
            label.Replace("\n", " ");
            explained = explained || label.Contains("switch off on a network that has its own DHCP server");
        }
    EXPECT_TRUE(explained);
}

// Static, then Dynamic, then Static again brings back the pair typed before.
TEST_F(IPPage, StaticDynamicStaticKeepsTheTypedPair)
{
    dxIPPanel* page = Make();
    Pick(Mode(page), 1);
    ASSERT_TRUE(TypeKeys(Ip(page), "10.0.0.5", [this] { return m_Kobli->m_IpAddress.GetValue() == "10.0.0.5"; }));
    ASSERT_TRUE(TypeKeys(Mask(page), "255.0.0.0", [this] { return m_Kobli->m_SubnetMask.GetValue() == "255.0.0.0"; }));
    Pick(Mode(page), 0);
    EXPECT_EQ(m_Kobli->m_IpAddress.GetValue(), "0.0.0.0");
    Reshow(page);
    Pick(Mode(page), 1);
    EXPECT_EQ(m_Kobli->m_IpAddress.GetValue(), "10.0.0.5");
    EXPECT_EQ(m_Kobli->m_SubnetMask.GetValue(), "255.0.0.0");
    EXPECT_EQ(Ip(page)->GetValue(), "10.0.0.5");
    EXPECT_EQ(Mask(page)->GetValue(), "255.0.0.0");
    EXPECT_EQ(ShownReasons(page), "");
}

// Addresses that parse but no node can have, and masks that leave no network, are
// refused with the reason in words; spaces around an address are dropped, not refused.
TEST_F(IPPage, UnusableStaticAddressesAreRefusedWithTheirReason)
{
    struct Case
    {
        const char* ip;
        const char* mask;
        const char* reason;  // null: programmable
    } const cases[] = {
        {"10.0.0.0", "255.0.0.0", "address of the network"},
        {"10.255.255.255", "255.0.0.0", "broadcast address of its network"},
        {"192.168.1.255", "255.255.255.0", "broadcast address of its network"},
        {"192.168.1.255", "255.255.0.0", nullptr},
        {"0.0.0.0", "255.0.0.0", "needs an IP address"},
        {"255.255.255.255", "255.0.0.0", "broadcast address of every network"},
        {"127.0.0.1", "255.0.0.0", "loopback"},
        {"224.0.0.5", "255.0.0.0", "multicast"},
        {"239.1.2.3", "255.255.0.0", "multicast"},
        {"10.0.0.5", "0.0.0.0", "needs a subnet mask"},
        {"10.0.0.5", "255.255.255.255", "no room"},
        {"10.0.0.1", "255.255.255.254", nullptr},
        {" 10.0.0.5 ", " 255.0.0.0", nullptr},
    };
    m_Kobli->m_IpAddress.SetValue("10.0.0.5");
    m_Kobli->m_SubnetMask.SetValue("255.0.0.0");
    dxIPPanel* page = Make();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.ip) + " / " + c.mask);
        Ip(page)->SetValue(c.ip);  // raises the text event typing raises
        Mask(page)->SetValue(c.mask);
        EXPECT_EQ(Ip(page)->GetValue(), c.ip) << "the field shows what was typed";
        EXPECT_EQ(m_Kobli->IsProgrammable(), c.reason == nullptr);
        if (c.reason)
        {
            EXPECT_TRUE(ShownReasons(page).Contains(c.reason)) << ShownReasons(page);
        }
        else
        {
            EXPECT_EQ(ShownReasons(page), "");
        }
    }
    EXPECT_EQ(m_Kobli->m_IpAddress.GetValue(), "10.0.0.5") << "stored without the spaces";
    EXPECT_EQ(m_Kobli->m_SubnetMask.GetValue(), "255.0.0.0");
}

// Showing the page changes nothing: no control events and no property marked changed.
TEST_F(IPPage, ShowingThePageRaisesNoEventsAndChangesNothing)
{
    m_Kobli->m_IpAddress.SetValue("10.0.0.5");
    m_Kobli->m_SubnetMask.SetValue("255.0.0.0");
    dxIPPanel* page = Make();
    m_Kobli->ResetChanged();
    dxEventCounter events(page);
    Reshow(page);
    EXPECT_EQ(events.Total(), 0);
    EXPECT_FALSE(m_Kobli->ResetChanged());
}

// Real keystrokes: every one stores the field's text at once.
TEST_F(IPPage, TypingStoresEachKeystroke)
{
    m_Kobli->m_IpAddress.SetValue("");
    m_Kobli->m_SubnetMask.SetValue("");
    dxIPPanel* page = Make();
    dxEventCounter events(page);
    ASSERT_TRUE(TypeKeys(Ip(page), "10.0.0.5", [this] { return m_Kobli->m_IpAddress.GetValue() == "10.0.0.5"; }));
    EXPECT_EQ(events.Count(wxEVT_TEXT), 8);
    ASSERT_TRUE(TypeKeys(Mask(page), "255.0.0.0", [this] { return m_Kobli->m_SubnetMask.GetValue() == "255.0.0.0"; }));
    EXPECT_EQ(m_Kobli->m_IpAddress.GetValue(), "10.0.0.5");
}

// In Static mode each field shows what the model thinks of its text while it is typed:
// invalid addresses and masks (a gappy one too) tinted with the reason as tool tip.
TEST_F(IPPage, StaticFieldsAreMarkedByTheModelsRules)
{
    struct Case
    {
        const char* ip;
        const char* mask;
        const wxColour* ipColour;  // null: normal look, no tool tip
        const wxColour* maskColour;
    } const cases[] = {
        {"192.168.1.20", "255.255.255.0", nullptr, nullptr},
        {"192.168.1.300", "255.255.255.0", &dxINVALID_COLOUR, nullptr},
        {"10.0.0", "255.0.0.0", &dxINVALID_COLOUR, nullptr},
        {"10.0.0.5", "", nullptr, &dxINVALID_COLOUR},
        {"10.0.0.5", "255.0.255.0", nullptr, &dxINVALID_COLOUR},
        {"0.0.0.0", "255.0.0.0", &dxINVALID_COLOUR, nullptr},  // static needs both
        {"10.0.0.5", "0.0.0.0", nullptr, &dxINVALID_COLOUR},
    };
    m_Kobli->m_IpAddress.SetValue("10.0.0.5");
    m_Kobli->m_SubnetMask.SetValue("255.0.0.0");
    dxIPPanel* page = Make();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.ip) + " / " + c.mask);
        Ip(page)->SetValue(c.ip);  // raises the text event typing raises
        Mask(page)->SetValue(c.mask);
        const std::pair<wxTextCtrl*, const wxColour*> fields[] = {{Ip(page), c.ipColour}, {Mask(page), c.maskColour}};
        for (const auto& field : fields)
        {
            if (field.second)
            {
                EXPECT_EQ(field.first->GetBackgroundColour(), *field.second);
                EXPECT_FALSE(field.first->GetToolTipText().empty());
                EXPECT_TRUE(ShownReasons(page).Contains(field.first->GetToolTipText())) << "also in words";
            }
            else
            {
                EXPECT_NE(field.first->GetBackgroundColour(), dxINVALID_COLOUR);
                EXPECT_NE(field.first->GetBackgroundColour(), dxWARNING_COLOUR);
                EXPECT_TRUE(field.first->GetToolTipText().empty());
            }
        }
        EXPECT_EQ(m_Kobli->m_IpAddress.GetValue(), c.ip) << "what was typed is kept, as typed";
    }

    // Loaded invalid values are marked when the page is shown; Dynamic is never marked.
    m_Kobli->m_IpAddress.SetValue("1.2.3");
    Reshow(page);
    EXPECT_EQ(Ip(page)->GetBackgroundColour(), dxINVALID_COLOUR);
    Pick(Mode(page), 0);
    EXPECT_TRUE(Ip(page)->GetToolTipText().empty());
}

}  // namespace
