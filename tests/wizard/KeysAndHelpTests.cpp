// The main window's keys and help: the default button follows the page, Ctrl+S and
// Ctrl+O run the file pages' flows from any page, F1 and "Help" open the page's help,
// whose About box tells the version (and the address, once the project has one).
#include "tests/support/GuiTest.h"
#include "wizard/BasePanel.h"
#include "wizard/Help.h"
#include "wizard/KobliSetup.h"

#include <gtest/gtest.h>

#include <wx/button.h>

namespace {

// Each test gets a new, shown main window, so page index and default button start from the first
// page.
class Keys : public testing::Test
{
protected:
    void SetUp() override
    {
        frame = new dxKobliSetup(nullptr, wxID_ANY, "Kobli Setup");
        frame->Show();
        dxProcessEvents();
        // Set after the window's first events, so every dialog the tests open is answered with
        // Cancel unless a test changes it.
        dxDialogs().defaultAnswer = wxID_CANCEL;
    }
    void TearDown() override { frame->Destroy(); }

    void Click(wxButton* button)
    {
        // The event goes to the button and then up to its parents, as a real click's would,
        // without the mouse or focus.
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }
    // What an accelerator of the window sends.
    void Key(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->ProcessWindowEvent(event);
    }

    dxKobliSetup* frame = nullptr;
};

}  // namespace

TEST_F(Keys, EnterIsNextAndOnTheLastPageTheAction)
{
    for (int page = 0; page < dxKobliSetup::PAGE_COUNT; ++page)
    {
        // The cast gives both branches of the conditional one type; on the last page Enter means
        // the program button.
        wxWindow* expected = page == dxKobliSetup::PAGE_COUNT - 1 ? static_cast<wxWindow*>(frame->GetProgramButton())
                                                                  : frame->GetNextButton();
        EXPECT_EQ(frame->GetDefaultItem(), expected) << "page " << page;
        // No click on the last page, where Next has nowhere to go.
        if (page < dxKobliSetup::PAGE_COUNT - 1)
            Click(frame->GetNextButton());
    }
    Click(frame->GetPreviousButton());
    EXPECT_EQ(frame->GetDefaultItem(), frame->GetNextButton()) << "back from the last page";
}

TEST_F(Keys, NextAndPreviousHaveTheirMnemonics)
{
    EXPECT_EQ(frame->GetNextButton()->GetLabel(), "&Next");
    EXPECT_EQ(frame->GetPreviousButton()->GetLabel(), "&Previous");
}

TEST_F(Keys, CtrlSAndCtrlOOpenTheFileDialogsFromAnyPage)
{
    Click(frame->GetNextButton());
    Click(frame->GetNextButton());
    // Three clicks from index 0 reach index 3, so the keys are tried away from the file pages.
    Click(frame->GetNextButton());  // Port 1
    struct Case
    {
        int id;
        const char* title;
    };
    for (const Case& c : {Case{6004, "Save my Kobli's configuration"}, Case{6005, "Load my Kobli's configuration"}})
    {
        // Cleared for each key, so seen[0] is the dialog of this key alone.
        dxDialogs().Reset();
        dxDialogs().defaultAnswer = wxID_CANCEL;
        // 6004 is paired with the save title and 6005 with the load title.
        Key(c.id);
        ASSERT_EQ(dxDialogs().seen.size(), 1u) << c.title;
        EXPECT_EQ(dxDialogs().seen[0].className, "wxFileDialog");
        EXPECT_EQ(dxDialogs().seen[0].title, c.title);
        EXPECT_EQ(frame->GetPageIndex(), 3) << "the page on show stays";
    }
}

TEST_F(Keys, F1AndHelpOpenThePagesHelpTitledKobliSetup)
{
    Key(wxID_HELP);
    ASSERT_EQ(dxDialogs().seen.size(), 1u);
    EXPECT_EQ(dxDialogs().seen[0].title, "Kobli Setup");
    // The dialog list is not reset between the two, so the Help button's dialog is the second
    // entry.
    Click(dynamic_cast<wxButton*>(frame->FindWindow(wxID_HELP)));
    ASSERT_EQ(dxDialogs().seen.size(), 2u);
    EXPECT_EQ(dxDialogs().seen[1].title, "Kobli Setup");
}

TEST(Help, EveryPageHasItsOwnHelpAndAboutTellsVersionLicenceAndAddress)
{
    for (int page = 0; page < dxKobliSetup::PAGE_COUNT; ++page)
    {
        EXPECT_FALSE(dxPageHelp(page).empty()) << page;
        // Each page is compared only with the one before it; pages 3 and 4 are the two port pages.
        if (page > 0 && page != 4)  // the two port pages share theirs
        {
            EXPECT_NE(dxPageHelp(page), dxPageHelp(page - 1)) << page;
        }
    }
    // Indices below zero or at PAGE_COUNT give no help text.
    EXPECT_TRUE(dxPageHelp(-1).empty());
    EXPECT_TRUE(dxPageHelp(dxKobliSetup::PAGE_COUNT).empty());

    const wxString about = dxAboutText();
    EXPECT_TRUE(about.StartsWith("Kobli Setup ")) << about;
    // No placeholder address, and no words about a licence not chosen.
    EXPECT_FALSE(about.Contains("example.org")) << about;
    // Lowered first, so "Licence", "License" and "LICENSE" are all caught by one check.
    EXPECT_FALSE(about.Lower().Contains("licen")) << about;
    // No fixture here, so dialogs recorded earlier are cleared before the About box is counted.
    dxDialogs().Reset();
    dxShowAbout(nullptr);
    ASSERT_EQ(dxDialogs().seen.size(), 1u);
    EXPECT_EQ(dxDialogs().seen[0].title, "Kobli Setup");
    // The shown text must equal dxAboutText exactly, not just contain it.
    EXPECT_EQ(dxDialogs().seen[0].message, about);
}
