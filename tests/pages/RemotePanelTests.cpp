/*
 * Checks the remote page of the wizard against the stored settings in m_Kobli. Its info text
 * follows the stored IP address, and its enable checkbox writes its state straight back. Each test
 * builds the panel through Make and then changes either the stored values or the checkbox. It then
 * calls Reshow so the panel reads the stored values again before the expectations run.
 */
#include "tests/pages/PageFixture.h"
#include "wizard/RemotePanel.h"

#include <wx/checkbox.h>
#include <wx/stattext.h>

namespace {

class RemotePage : public PageTest
{
protected:
    // Show is given the new panel and returns it, so each test gets a panel that is already shown.
    dxRemotePanel* Make() { return Show(new dxRemotePanel(Parent())); }
    // The checkbox is looked up by its ID on every call, so each expectation sees the live
    // control.
    wxCheckBox* Enable(wxWindow* page) { return Find<wxCheckBox>(page, dxRemotePanel::ID_ENABLE); }
};

TEST_F(RemotePage, DefaultsAskForAStaticAddressWithRemoteOn)
{
    dxRemotePanel* page = Make();
    EXPECT_EQ(page->GetInfoText()->GetLabel(), "Please configure a static IP Address");
    EXPECT_TRUE(Enable(page)->GetValue());
    EXPECT_TRUE(Enable(page)->IsEnabled());
}

struct InfoCase
{
    const char* ip;
    const char* mask;
    const char* info;
};

// Only the IP address counts; any text other than "0.0.0.0" is shown as it is.
TEST_F(RemotePage, InfoTextFollowsTheIpAddress)
{
    const InfoCase cases[] = {
        {"0.0.0.0", "0.0.0.0", "Please configure a static IP Address"},
        {"0.0.0.0", "255.0.0.0", "Please configure a static IP Address"},
        {"10.0.0.5", "255.0.0.0", "Point your browser to: 10.0.0.5"},
        {"2.10.11.12", "0.0.0.0", "Point your browser to: 2.10.11.12"},
        {"", "", "Point your browser to: "},
        {"10.0.0", "", "Point your browser to: 10.0.0"},
    };
    dxRemotePanel* page = Make();
    for (const InfoCase& c : cases)
    {
        SCOPED_TRACE(c.ip);
        // Both fields change before Reshow, so the label is recomputed from the new pair. The
        // varied mask shows it never changes the text.
        m_Kobli->m_IpAddress.SetValue(c.ip);
        m_Kobli->m_SubnetMask.SetValue(c.mask);
        Reshow(page);
        EXPECT_EQ(page->GetInfoText()->GetLabel(), c.info);
    }
}

TEST_F(RemotePage, UntickingIsStoredAtOnceAndShownAgain)
{
    dxRemotePanel* page = Make();
    // Clearing the change flags first means IsChanged below can only come from the click.
    m_Kobli->ResetChanged();
    Click(Enable(page));
    EXPECT_FALSE(m_Kobli->m_RemoteEnabled.GetValue());
    EXPECT_TRUE(m_Kobli->m_RemoteEnabled.IsChanged());
    Reshow(page);
    EXPECT_FALSE(Enable(page)->GetValue());

    m_Kobli->m_RemoteEnabled.SetValue(true);  // as a file load does
    // The counter watches the page during the refresh, so a total of 0 shows that loading the
    // stored value into the checkbox raises no events.
    dxEventCounter events(page);
    Reshow(page);
    EXPECT_TRUE(Enable(page)->GetValue());
    EXPECT_EQ(events.Total(), 0);
}

}  // namespace
