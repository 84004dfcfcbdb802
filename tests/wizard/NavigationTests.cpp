#include "simulation/HidSimulated.h"
#include "device/Kobli.h"
#include "tests/support/GuiTest.h"
#include "wizard/DetectPanel.h"
#include "wizard/IPPanel.h"
#include "wizard/KobliSetup.h"
#include "wizard/LoadPanel.h"
#include "wizard/OptionsPanel.h"
#include "wizard/PortPanel.h"
#include "wizard/RemotePanel.h"
#include "wizard/SavePanel.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/sizer.h>

#include <vector>

namespace {

class MainWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        frame = new dxKobliSetup(nullptr, wxID_ANY, "Kobli Setup");
        frame->Show();
        dxProcessEvents();
    }
    void TearDown() override { frame->Destroy(); }

    void Click(wxButton* button)
    {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }

    wxString CurrentClass() const { return frame->GetCurrentPage()->GetClassInfo()->GetClassName(); }

    dxKobliSetup* frame = nullptr;
};

const char* const kPageOrder[] = {"dxDetectPanel", "dxSavePanel", "dxLoadPanel",    "dxPortPanel",
                                  "dxPortPanel",   "dxIPPanel",   "dxOptionsPanel", "dxRemotePanel"};

}  // namespace

TEST_F(MainWindow, StartsOnDetectWithExitAndPreviousDisabled)
{
    EXPECT_EQ(frame->GetTitle(), "Kobli Setup by Tarvo lighting");
    // At least 600 x 390 at the test display's text size, and never smaller than the
    // largest page; it may be made larger.
    EXPECT_EQ(frame->GetSize(), frame->GetMinSize());
    EXPECT_GE(frame->GetMinSize().x, 600);
    EXPECT_GE(frame->GetMinSize().y, 390);
    const long style = frame->GetWindowStyleFlag();
    EXPECT_TRUE(style & wxCAPTION);
    EXPECT_TRUE(style & wxCLOSE_BOX);
    EXPECT_TRUE(style & wxRESIZE_BORDER);
    EXPECT_EQ(frame->GetPageIndex(), 0);
    EXPECT_EQ(CurrentClass(), "dxDetectPanel");
    EXPECT_TRUE(frame->GetCurrentPage()->IsShown());
    EXPECT_FALSE(frame->GetPreviousButton()->IsEnabled());
    EXPECT_TRUE(frame->GetNextButton()->IsEnabled());
    EXPECT_EQ(frame->GetProgramButton()->GetLabel(), "Exit");
    // At least 120 pixels, and wide enough for its longer label.
    EXPECT_GE(frame->GetProgramButton()->GetSize().GetWidth(), 120);
    EXPECT_EQ(wxTheApp->GetVendorName(), "Tarvo lighting");
}

TEST_F(MainWindow, NextWalksForwardThroughEveryPageAndStopsAtTheLast)
{
    for (int i = 1; i < dxKobliSetup::PAGE_COUNT; ++i)
    {
        Click(frame->GetNextButton());
        EXPECT_EQ(frame->GetPageIndex(), i);
        EXPECT_EQ(CurrentClass(), kPageOrder[i]);
        EXPECT_TRUE(frame->GetPreviousButton()->IsEnabled());
        EXPECT_EQ(frame->GetNextButton()->IsEnabled(), i < 7) << "after click " << i;
    }
    EXPECT_EQ(frame->GetNextButton()->GetLabelText(), "Next");
    // Only the page on show is visible.
    int shown = 0;
    for (wxWindow* child : frame->GetCurrentPage()->GetParent()->GetChildren())
        if (dynamic_cast<dxBasePanel*>(child) && child->IsShown())
            ++shown;
    EXPECT_EQ(shown, 1);
}

TEST_F(MainWindow, PreviousWalksBackToDetect)
{
    for (int i = 0; i < 7; ++i)
        Click(frame->GetNextButton());
    for (int i = 6; i >= 0; --i)
    {
        Click(frame->GetPreviousButton());
        EXPECT_EQ(frame->GetPageIndex(), i);
        EXPECT_EQ(CurrentClass(), kPageOrder[i]);
        EXPECT_TRUE(frame->GetNextButton()->IsEnabled());
        EXPECT_EQ(frame->GetPreviousButton()->IsEnabled(), i > 0);
    }
}

TEST_F(MainWindow, ButtonRowSitsTenPixelsFromTheEdges)
{
    dxRunEventsFor(50);
    const wxSize client = frame->GetCurrentPage()->GetParent()->GetClientSize();
    const wxRect exit = frame->GetProgramButton()->GetRect();
    const wxRect next = frame->GetNextButton()->GetRect();
    const wxRect previous = frame->GetPreviousButton()->GetRect();
    EXPECT_EQ(exit.GetLeft(), 10);
    EXPECT_EQ(client.GetWidth() - next.GetRight() - 1, 10);
    EXPECT_EQ(client.GetHeight() - next.GetBottom() - 1, 10);
    // The toolkit's standard spacing between the two.
    EXPECT_EQ(next.GetLeft() - previous.GetRight() - 1, wxSizerFlags::GetDefaultBorder());
}

TEST_F(MainWindow, ExitWithoutNodeClosesTheWindow)
{
    bool closed = false;
    frame->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& e) {
        closed = true;
        e.Veto();  // keep the fixture's window alive for TearDown
    });
    Click(frame->GetProgramButton());
    EXPECT_TRUE(closed);
}

// The window shows without waiting for the other pages: they are built when asked for,
// at the latest at the first idle time, when the window measures them all.
TEST_F(MainWindow, OnlyTheDetectPageIsBuiltWithTheWindow)
{
    // A window of its own, looked at before its first idle time (the window owns the
    // device object: one at a time).
    frame->Destroy();
    dxProcessEvents();
    auto* fresh = frame = new dxKobliSetup(nullptr, wxID_ANY, "Kobli Setup");
    const auto pages = [fresh] {
        std::vector<wxString> built;
        for (wxWindow* child : fresh->GetCurrentPage()->GetParent()->GetChildren())
            if (dynamic_cast<dxBasePanel*>(child))
                built.push_back(child->GetClassInfo()->GetClassName());
        return built;
    };
    EXPECT_EQ(pages(), std::vector<wxString>{"dxDetectPanel"});
    EXPECT_EQ(fresh->GetPage(-1), nullptr);
    EXPECT_EQ(fresh->GetPage(dxKobliSetup::PAGE_COUNT), nullptr);

    // Asked for, a page is built once, hidden, and the window keeps it.
    dxBasePanel* options = fresh->GetPage(6);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(wxString(options->GetClassInfo()->GetClassName()), "dxOptionsPanel");
    EXPECT_FALSE(options->IsShown());
    EXPECT_EQ(fresh->GetPage(6), options);
    EXPECT_EQ(pages().size(), 2u);

    fresh->Show();
    dxProcessEvents();
    EXPECT_EQ(pages().size(), std::size_t(dxKobliSetup::PAGE_COUNT));
    EXPECT_EQ(fresh->GetPage(6), options);
    for (int i = 1; i < dxKobliSetup::PAGE_COUNT; ++i)
        EXPECT_FALSE(fresh->GetPage(i)->IsShown()) << "page " << i << " shows beside the Detect page";
    EXPECT_TRUE(fresh->GetPage(0)->IsShown());
    for (int i = 0; i < 6; ++i)
        Click(fresh->GetNextButton());
    EXPECT_EQ(fresh->GetCurrentPage(), options);
}

TEST_F(MainWindow, APageBuiltLateKeepsItsPlaceBeforeTheButtonsInKeyboardOrder)
{
    Click(frame->GetNextButton());
    Click(frame->GetNextButton());
    Click(frame->GetNextButton());  // Port 1, built now
    const wxWindowList& children = frame->GetCurrentPage()->GetParent()->GetChildren();
    const auto position = [&children](wxWindow* w) { return children.IndexOf(w); };
    for (int i = 1; i <= 3; ++i)
        EXPECT_LT(position(frame->GetPage(i)), position(frame->GetProgramButton())) << "page " << i;
}

// The one-second tick is driven here by hand; that the timer runs it is shown once, in
// the Detect tests with a node.
TEST_F(MainWindow, ConnectionStepWithoutNodeLooksForItAndKeepsExitLabel)
{
    dxHidSimulated noNode;
    dxHidPlatform::SetDefault(&noNode);
    // A label rewritten by mistake would lose this mark.
    frame->GetProgramButton()->SetLabel("Exit ");
    frame->RunConnectionStep();
    frame->RunConnectionStep();
    dxHidPlatform::SetDefault(nullptr);
    EXPECT_EQ(noNode.enumerateCount, 2) << "each step looks for the node";
    EXPECT_FALSE(g_Kobli->IsConnected());
    EXPECT_EQ(frame->GetProgramButton()->GetLabel(), "Exit ") << "label set again without a change";
    EXPECT_TRUE(dxDialogs().seen.empty());
}
