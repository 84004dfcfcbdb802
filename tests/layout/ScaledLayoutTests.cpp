// Nothing is cut off at any text size: for every page, in each of its states that
// change what it shows, every text, field, button and picture is at least its best
// size and lies inside the window. ctest runs this suite once per text scale
// (GDK_DPI_SCALE 1, 1.25, 1.5 and 2; see CMakeLists.txt), the display's own setting,
// which the toolkit reads when it starts.
#include "device/DeviceIds.h"
#include "simulation/HidSimulated.h"
#include "device/Kobli.h"
#include "net/KobliOnNetwork.h"
#include "tests/net/FakeNet.h"
#include "tests/support/GuiTest.h"
#include "wizard/BasePanel.h"
#include "wizard/IPPanel.h"
#include "wizard/KobliSetup.h"
#include "wizard/NetworkDialog.h"
#include "wizard/RigWindow.h"
#include "wizard/Style.h"
#include "device/SafeFile.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/display.h>
#include <wx/listctrl.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class ScaledLayout : public testing::Test
{
public:
    void SetUp() override
    {
        dxHidPlatform::SetDefault(&sim);
        node = std::make_shared<dxHidMemoryNode>();
        dxKobliRecord c;
        c.SetName("Sixteen chars ok");
        c.m_SerialNumber = 65535;
        c.m_MacAddress = {0x02, 0x4B, 0x4F, 0xFF, 0xFF, 0xFF};
        c.m_Ports[0] = {dxKOBLI_MODE_OUTPUT, dxKOBLI_MODE_OUTPUT, 0x02FF, 0, 0};
        c.m_Ports[1] = {dxKOBLI_MODE_INPUT, dxKOBLI_MODE_INPUT, 0x02FF, 0, 0};
        c.Encode(node->block.data());
        frame = new dxKobliSetup(nullptr, wxID_ANY, "Kobli Setup");
        frame->Show();
        dxProcessEvents();
    }

    void TearDown() override
    {
        frame->Destroy();
        dxProcessEvents();
        dxHidPlatform::SetDefault(nullptr);
    }

    void Go(int index)
    {
        while (frame->GetPageIndex() != index)
        {
            wxButton* button = frame->GetPageIndex() < index ? frame->GetNextButton() : frame->GetPreviousButton();
            wxCommandEvent event(wxEVT_BUTTON, button->GetId());
            event.SetEventObject(button);
            button->ProcessWindowEvent(event);
        }
    }

    // Every shown control of the content panel (the page on show and the buttons) is
    // at least its best size and inside the window's client area.
    void ExpectNothingCutOff(const std::string& state)
    {
        SCOPED_TRACE(state);
        // The window grows to a new page's needs at the next idle time, and lays out its
        // controls once the display has confirmed the new size: wait for that outcome.
        int checked = 0;
        std::vector<std::string> problems;
        dxWaitUntil(
            [&] {
                problems = CutOff(checked);
                return problems.empty();
            },
            3000);
        for (const std::string& problem : problems)
            ADD_FAILURE() << problem;
        EXPECT_GT(checked, 3) << "the page shows its controls";
    }

    // What is cut off now, one line each; `checked` counts the controls looked at.
    std::vector<std::string> CutOff(int& checked) const
    {
        std::vector<std::string> problems;
        checked = 0;
        wxWindow* content = frame->GetProgramButton()->GetParent();
        const wxRect inside(frame->GetClientAreaOrigin(), frame->GetClientSize());
        std::vector<wxWindow*> pending(content->GetChildren().begin(), content->GetChildren().end());
        while (!pending.empty())
        {
            wxWindow* w = pending.back();
            pending.pop_back();
            if (!w->IsShown())
                continue;
            if (dynamic_cast<wxPanel*>(w))
            {
                pending.insert(pending.end(), w->GetChildren().begin(), w->GetChildren().end());
                continue;
            }
            const bool control = dynamic_cast<wxStaticText*>(w) || dynamic_cast<wxButton*>(w) ||
                                 dynamic_cast<wxTextCtrl*>(w) || dynamic_cast<wxChoice*>(w) ||
                                 dynamic_cast<wxSpinCtrl*>(w) || dynamic_cast<wxCheckBox*>(w) ||
                                 dynamic_cast<wxStaticBitmap*>(w) || dynamic_cast<wxListBox*>(w);
            if (!control)
                continue;
            ++checked;
            const std::string what =
                wxString::Format("%s '%s' (window %dx%d, at least %dx%d)", w->GetClassInfo()->GetClassName(),
                                 w->GetLabel(), frame->GetSize().x, frame->GetSize().y, frame->GetMinSize().x,
                                 frame->GetMinSize().y)
                    .utf8_string();
            const wxSize size = w->GetSize();
            const wxSize best = w->GetBestSize();
            if (size.x < best.x)
                problems.push_back(what + " is narrower than it needs: " + std::to_string(size.x) + " < " +
                                   std::to_string(best.x));
            if (size.y < best.y)
                problems.push_back(what + " is lower than it needs: " + std::to_string(size.y) + " < " +
                                   std::to_string(best.y));
            if (auto* text = dynamic_cast<wxStaticText*>(w); text && dxIsWrapping(text))
                if (const std::string narrow = BrokenNarrowerThanItsRoom(text); !narrow.empty())
                    problems.push_back(what + " " + narrow);
            const wxRect rect(frame->ScreenToClient(w->GetScreenPosition()) + frame->GetClientAreaOrigin(), size);
            if (!inside.Contains(rect))
                problems.push_back(what + " at " + std::to_string(rect.x) + "," + std::to_string(rect.y) + " " +
                                   std::to_string(rect.width) + "x" + std::to_string(rect.height) +
                                   " reaches out of the window " + std::to_string(inside.width) + "x" +
                                   std::to_string(inside.height));
        }
        // The window within the screen, also where the texts are long.
        const wxRect screen = wxDisplay(unsigned(std::max(0, wxDisplay::GetFromWindow(frame)))).GetClientArea();
        const wxRect window = frame->GetScreenRect();
        if (!screen.Contains(window))
            problems.push_back("the window " + std::to_string(window.width) + "x" + std::to_string(window.height) +
                               " at " + std::to_string(window.x) + "," + std::to_string(window.y) +
                               " is not on the screen " + std::to_string(screen.width) + "x" +
                               std::to_string(screen.height));
        // The buttons of the bottom row never touch each other.
        std::vector<wxWindow*> row{frame->GetProgramButton(), content->FindWindow(wxID_HELP),
                                   frame->GetPreviousButton(), frame->GetNextButton()};
        for (std::size_t i = 1; i < row.size(); ++i)
        {
            if (!row[i])
            {
                problems.push_back("a button of the bottom row is missing");
                continue;
            }
            const int gap = row[i]->GetPosition().x - (row[i - 1]->GetPosition().x + row[i - 1]->GetSize().x);
            if (gap < 4)
                problems.push_back("'" + row[i - 1]->GetLabel().utf8_string() + "' and '" +
                                   row[i]->GetLabel().utf8_string() + "' are " + std::to_string(gap) + " pixels apart");
        }
        return problems;
    }

    // The room a text has in its page: a column of the page (a vertical box) gives its
    // whole width to what it holds, a row (any other sizer) gives each item the width
    // it laid out for it; less the borders on the way. -1 where the text is not found.
    static int RoomIn(wxSizer* sizer, wxWindow* text, int width)
    {
        auto* box = dynamic_cast<wxBoxSizer*>(sizer);
        const bool column = box && box->GetOrientation() == wxVERTICAL;
        for (wxSizerItem* item : sizer->GetChildren())
        {
            int inner = column ? width : item->GetSize().x;
            if (column)
                inner -= ((item->GetFlag() & wxLEFT) ? item->GetBorder() : 0) +
                         ((item->GetFlag() & wxRIGHT) ? item->GetBorder() : 0);
            if (item->GetWindow() == text)
                return inner;
            if (item->GetSizer())
                if (const int room = RoomIn(item->GetSizer(), text, inner); room >= 0)
                    return room;
        }
        return -1;
    }

    // A long text breaks where the next word would not fit in the room it has, not
    // narrower (a few pixels spare): what it says where a line breaks early, empty
    // where none does.
    static std::string BrokenNarrowerThanItsRoom(wxStaticText* text)
    {
        wxWindow* page = text->GetParent();
        if (!page->GetSizer())
            return {};
        const int room = RoomIn(page->GetSizer(), text, page->GetClientSize().x) - 10;
        const wxArrayString lines = wxSplit(text->GetLabel(), '\n', '\0');
        for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        {
            const wxString joined = lines[i] + " " + lines[i + 1].BeforeFirst(' ');
            const bool given = dxWholeText(text).Contains(lines[i] + "\n");  // a break of the text's own
            if (!lines[i].empty() && !given && text->GetTextExtent(joined).x <= room)
                return "breaks after '" + lines[i].utf8_string() + "' with " + std::to_string(room) + " pixels of room";
        }
        return {};
    }

    dxHidSimulated sim;
    std::shared_ptr<dxHidMemoryNode> node;
    std::shared_ptr<dxHidSimInterface> iface;
    dxKobliSetup* frame = nullptr;
};

// The pages, each in the states that show the most text.
TEST_F(ScaledLayout, EveryPageShowsEveryControlWhole)
{
    struct State
    {
        const char* name;
        int page;
        std::function<void(ScaledLayout&)> set;
    };
    const std::vector<State> states = {
        {"Detect, no node", 0, [](ScaledLayout&) {}},
        {"Detect, a node that cannot be opened", 0,
         [](ScaledLayout& t) {
             t.iface = t.sim.Add("sim:kobli", dxKOBLI_VENDOR_ID, dxKOBLI_PRODUCT_ID, t.node);
             t.iface->openFailure = dxHID_OPEN_DENIED;
             t.frame->RunConnectionStep();
         }},
        {"Detect, found, with kept settings", 0,
         [](ScaledLayout& t) {
             g_Kobli->m_DeviceName.SetValue("Edited");
             g_Kobli->MarkUserSettings();
             t.iface = t.sim.Add("sim:kobli", dxKOBLI_VENDOR_ID, dxKOBLI_PRODUCT_ID, t.node);
             t.frame->RunConnectionStep();
         }},
        {"Detect, two nodes listed", 0,
         [](ScaledLayout& t) {
             t.iface = t.sim.Add("sim:kobli", dxKOBLI_VENDOR_ID, dxKOBLI_PRODUCT_ID, t.node);
             t.sim.Add("sim:kobli-2", dxKOBLI_VENDOR_ID, dxKOBLI_PRODUCT_ID, t.node);
             t.frame->RunConnectionStep();
         }},
        {"Detect, a node that does not answer", 0,
         [](ScaledLayout& t) {
             t.iface = t.sim.Add("sim:kobli", dxKOBLI_VENDOR_ID, dxKOBLI_PRODUCT_ID, t.node);
             t.iface->failNextGet = true;
             t.frame->RunConnectionStep();
         }},
        {"Detect, settings carried from one node to another", 0,
         [](ScaledLayout& t) {
             auto other = std::make_shared<dxHidMemoryNode>();
             dxKobliRecord c;
             c.SetName("Another sixteen!");
             c.m_SerialNumber = 65534;
             c.Encode(other->block.data());
             t.iface = t.sim.Add("sim:kobli", dxKOBLI_VENDOR_ID, dxKOBLI_PRODUCT_ID, t.node);
             t.sim.Add("sim:kobli-2", dxKOBLI_VENDOR_ID, dxKOBLI_PRODUCT_ID, other);
             t.frame->RunConnectionStep();
             g_Kobli->m_DeviceName.SetValue("Edited sixteen!!");
             g_Kobli->MarkUserSettings();
             g_Kobli->PickNode(1);
             t.frame->RunConnectionStep();
         }},
        {"Save", 1, [](ScaledLayout&) {}},
        {"Load", 2, [](ScaledLayout&) {}},
        {"Port 1, Art-Net", 3, [](ScaledLayout&) {}},
        {"Port 2, sACN", 4,
         [](ScaledLayout&) {
             g_Kobli->m_Port2UniverseType.SetValue(1);
             g_Kobli->m_Port2UniverseId.SetValue(64999);
         }},
        {"IP settings, dynamic (fields disabled)", 5, [](ScaledLayout&) {}},
        {"IP settings, static", 5,
         [](ScaledLayout&) {
             g_Kobli->m_IpAddress.SetValue("255.255.255.255");
             g_Kobli->m_SubnetMask.SetValue("255.255.255.255");
         }},
        {"IP settings, after Set to Default", 5,
         [](ScaledLayout& t) {
             t.Go(5);
             wxWindow* button = t.frame->GetCurrentPage()->FindWindow(dxIPPanel::ID_DEFAULT);
             wxCommandEvent press(wxEVT_BUTTON, button->GetId());
             press.SetEventObject(button);
             button->ProcessWindowEvent(press);
         }},
        {"Options, RGB LED", 6, [](ScaledLayout&) { g_Kobli->m_LedAddress.SetValue(512); }},
        {"Remote control, no static address", 7, [](ScaledLayout&) {}},
        {"Remote control, static address", 7, [](ScaledLayout&) { g_Kobli->m_IpAddress.SetValue("255.255.255.255"); }},
    };
    for (const State& state : states)
    {
        TearDown();
        SetUp();
        state.set(*this);
        // Shown afresh, as the wizard shows a page after its values changed.
        Go(state.page == 0 ? 1 : 0);
        Go(state.page);
        ExpectNothingCutOff(state.name);
    }
}

// A label that changes its text (Sub-Net / ID) and the summary lines are laid out
// again, and the port picture stays where it is meanwhile and on the other port's
// page; going from page to page and back never shrinks the window under its content.
TEST_F(ScaledLayout, ChangedTextsAreLaidOutAgain)
{
    const auto picturePlace = [this] {
        for (wxWindow* child : frame->GetCurrentPage()->GetChildren())
            if (dynamic_cast<wxStaticBitmap*>(child))
                return child->GetScreenPosition();
        return wxDefaultPosition;
    };
    Go(3);
    ExpectNothingCutOff("Port 1");  // and laid out
    const wxPoint picture = picturePlace();
    auto* type = dynamic_cast<wxChoice*>(frame->GetCurrentPage()->FindWindow(6001));
    ASSERT_NE(type, nullptr);
    for (int protocol : {1, 2, 0})
    {
        type->SetSelection(protocol);
        wxCommandEvent event(wxEVT_CHOICE, type->GetId());
        event.SetEventObject(type);
        event.SetInt(protocol);
        type->ProcessWindowEvent(event);
        ExpectNothingCutOff("Port 1, protocol " + std::to_string(protocol));
        EXPECT_EQ(picturePlace(), picture) << "protocol " << protocol;
    }
    Go(4);
    ExpectNothingCutOff("Port 2");
    EXPECT_EQ(picturePlace(), picture) << "on the Port 2 page";
    for (int page : {7, 0, 4})
    {
        Go(page);
        ExpectNothingCutOff("page " + std::to_string(page) + " after the others");
    }
}

// Going from page to page leaves "Previous" and "Next" where they are from the first
// page on, without each page having been seen before, both ways; a window that grew
// for a long reason under a field shrinks back when the reason goes, but not below
// what another page needs.
TEST_F(ScaledLayout, ButtonsStayPutAndTheWindowShrinksBack)
{
    ExpectNothingCutOff("page 1");
    const wxPoint previous = frame->GetPreviousButton()->GetScreenPosition();
    const wxPoint next = frame->GetNextButton()->GetScreenPosition();
    // The user's click on "Next" or "Previous", through the X server.
    const auto press = [this](wxButton* button, int to) {
        wxUIActionSimulator mouse;
        const wxRect rect = button->GetScreenRect();
        mouse.MouseMove(rect.GetLeft() + rect.GetWidth() / 2, rect.GetTop() + rect.GetHeight() / 2);
        mouse.MouseClick();
        return dxWaitUntil([&] { return frame->GetPageIndex() == to; }, 3000);
    };
    const auto expectInPlace = [&](int page) {
        ExpectNothingCutOff("page " + std::to_string(page + 1));
        EXPECT_EQ(frame->GetPreviousButton()->GetScreenPosition(), previous)
            << "\"Previous\" moved on page " << page + 1;
        EXPECT_EQ(frame->GetNextButton()->GetScreenPosition(), next) << "\"Next\" moved on page " << page + 1;
    };
    for (int page = 1; page < dxKobliSetup::PAGE_COUNT; ++page)
    {
        ASSERT_TRUE(press(frame->GetNextButton(), page)) << "\"Next\" did not go to page " << page + 1;
        expectInPlace(page);
    }
    for (int page = dxKobliSetup::PAGE_COUNT - 2; page >= 0; --page)
    {
        ASSERT_TRUE(press(frame->GetPreviousButton(), page)) << "\"Previous\" did not go to page " << page + 1;
        expectInPlace(page);
    }

    Go(5);
    g_Kobli->m_IpAddress.SetValue("10.0.0.1");
    g_Kobli->m_SubnetMask.SetValue("255.0.0.0");
    Go(4);
    Go(5);
    ExpectNothingCutOff("IP settings, valid");
    const wxSize before = frame->GetSize();
    auto* ip = dynamic_cast<wxTextCtrl*>(frame->GetCurrentPage()->FindWindow(dxIPPanel::ID_IP));
    ASSERT_NE(ip, nullptr);
    ip->SetValue("10.0.0.1.5.6.7.8.9.10.11.12.13.14.15");  // marked, with its reason under it
    ExpectNothingCutOff("IP settings, marked");
    const wxSize marked = frame->GetClientSize();
    ip->SetValue("10.0.0.1");
    ExpectNothingCutOff("IP settings, valid again");
    dxWaitUntil([&] { return frame->GetSize() == before; }, 1000);
    EXPECT_EQ(frame->GetSize(), before) << "the window did not shrink back";
    EXPECT_LE(ip->GetSize().y, ip->GetBestSize().y) << "the field kept the height it had while marked";

    // The display's late answer to the request made while the field was marked (a
    // window manager, a busy X server) is not a size the user chose: the window fits
    // its content again.
    if (marked != frame->GetClientSize())
    {
        frame->SetClientSize(marked);
        dxWaitUntil([&] { return frame->GetSize() == before; }, 3000);
        EXPECT_EQ(frame->GetSize(), before) << "a late answer of the display was taken as the user's size";
    }

    // Shrunk back no further than the other pages need: the buttons stay put.
    for (int page : {6, 7, 0, 3})
    {
        Go(page);
        expectInPlace(page);
    }
}

// The network check's window after a check that found the Kobli and nodes with long
// names: every column as wide as its header and its texts in the current font and
// language, the window within the screen (the list scrolls sideways beyond it), its
// texts and buttons inside it.
TEST_F(ScaledLayout, NetworkWindowShowsItsColumnsWithinTheScreen)
{
    iface = sim.Add("sim:kobli", dxKOBLI_VENDOR_ID, dxKOBLI_PRODUCT_ID, node);
    frame->RunConnectionStep();
    ASSERT_TRUE(g_Kobli->IsConnected());
    dxFakeNet net;
    net.interfaces = {{"eth0", dxIp(2, 0, 0, 1), dxIp(255, 0, 0, 0)}};
    long long at = 100;
    for (int i = 0; i < 3; ++i)
    {
        dxArtPollReply other;
        other.ip = dxIp(2, 200, 200, std::uint8_t(200 + i));
        other.shortName = "WWWWWWWWWWWWWWWW";
        other.mac = {0xFF, 0xFE, 0xFD, 0xFC, 0xFB, std::uint8_t(0xF0 + i)};
        other.numPorts = 4;
        other.portTypes = {0xC0, 0xC0, 0xC0, 0xC0};
        other.swOut = {15, 15, 15, 15};
        other.netSwitch = 127;
        other.subSwitch = 15;
        net.incoming.push_back({dxBuildArtPollReply(other), other.ip, at += 100});
    }
    for (const dxArtPollReply& r : dxKobliReplies(g_Kobli->GetRecord()))
        net.incoming.push_back({dxBuildArtPollReply(r), dxIp(2, 255, 255, 254), at += 100});

    auto* dialog = new dxNetworkDialog(frame, g_Kobli);
    dialog->SetPlatform(&net);
    dialog->SetClock([&net] { return net.Now(); });
    dialog->Show();
    // Placed away from the screen's corner (where the window manager or the user put
    // it): the window grows with the results and stays on the screen.
    const wxRect area = wxDisplay(unsigned(std::max(0, wxDisplay::GetFromWindow(dialog)))).GetClientArea();
    dialog->Move(area.x + area.width / 3, area.y + area.height / 3);
    dxProcessEvents();
    dialog->StartCheck();
    ASSERT_TRUE(dxWaitUntil([&] { return !dialog->IsChecking(); }, 5000));
    ASSERT_TRUE(dxWaitUntil([&] { return dialog->GetCheckButton()->IsEnabled(); }, 5000));
    dxRunEventsFor(50);
    ASSERT_GE(dialog->GetListedNodes().size(), 4u);

    wxDataViewCtrl* list = dialog->GetNodeList();
    int columns = 0;
    // The toolkit reports a column's new width once it has laid the list out again:
    // waited for (under load that takes more than a moment).
    std::vector<std::string> cut;
    dxWaitUntil(
        [&] {
            cut.clear();
            columns = 0;
            for (unsigned c = 0; c < list->GetColumnCount(); ++c)
            {
                const wxDataViewColumn* column = list->GetColumn(c);
                int needs = list->GetTextExtent(column->GetTitle()).x;
                for (unsigned row = 0; row < dialog->GetListedNodes().size(); ++row)
                    needs = std::max(needs, list->GetTextExtent(dialog->GetCellText(row, c)).x);
                if (column->GetWidth() <= needs)
                    cut.push_back("column '" + column->GetTitle().utf8_string() + "' cuts its texts: " +
                                  std::to_string(column->GetWidth()) + " <= " + std::to_string(needs));
                columns += column->GetWidth();
            }
            return cut.empty();
        },
        3000);
    for (const std::string& problem : cut)
        ADD_FAILURE() << problem;
    const wxRect screen = wxDisplay(unsigned(std::max(0, wxDisplay::GetFromWindow(dialog)))).GetClientArea();
    const wxRect window = dialog->GetScreenRect();
    EXPECT_LE(window.width, screen.width) << "the window is wider than the screen";
    EXPECT_LE(window.height, screen.height) << "the window is taller than the screen";
    EXPECT_TRUE(screen.Contains(window)) << "the window " << window.width << "x" << window.height << " at " << window.x
                                         << "," << window.y << " reaches past the screen " << screen.width << "x"
                                         << screen.height;
    // Where the screen has the room, the list shows every column whole.
    if (columns + 60 < screen.width)
    {
        EXPECT_GE(list->GetClientSize().x, columns) << "the list hides columns the screen has room for";
    }
    const wxRect inside(wxPoint(0, 0), dialog->GetClientSize());
    for (wxWindow* w : dialog->GetChildren())
    {
        if (!w->IsShown())
            continue;
        const wxRect rect(w->GetPosition(), w->GetSize());
        EXPECT_TRUE(inside.Contains(rect)) << w->GetClassInfo()->GetClassName() << " '" << w->GetLabel() << "' at "
                                           << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height
                                           << " reaches out of the window " << inside.width << "x" << inside.height;
        if (dynamic_cast<wxStaticText*>(w) || dynamic_cast<wxButton*>(w))
        {
            EXPECT_GE(w->GetSize().x, std::min(w->GetBestSize().x, inside.width - 20)) << w->GetLabel();
        }
    }
    dialog->Destroy();
    dxProcessEvents();
}

// The rig window with a plan's rows, after a network check that found a node the plan
// does not know: within the screen, and every text, field and button of it whole and
// inside it.
TEST_F(ScaledLayout, RigWindowShowsEverythingWithinTheScreen)
{
    dxTempDir dir;
    const wxString path = dir.File("rig.csv");
    const std::string plan = "name,ip,mask,port1.protocol,port1.universe,port2.protocol,port2.universe,mac\n"
                             "Sixteen chars ok,10.200.200.201,255.0.0.0,sACN,63999,sACN,63998,02:4b:4f:00:00:01\n"
                             "Truss 2,10.200.200.202,255.0.0.0,sACN,5,sACN,6,\n";
    ASSERT_TRUE(bxWriteFileSafely(path, plan.data(), plan.size()));
    auto* window = new dxRigWindow(frame);
    wxString why;
    ASSERT_TRUE(window->Open(path, &why)) << why;
    window->Show();
    dxFakeNet net;
    net.interfaces = {{"eth0", dxIp(10, 0, 0, 1), dxIp(255, 0, 0, 0)}};
    dxArtPollReply other;
    other.ip = dxIp(10, 200, 200, 209);
    other.shortName = "WWWWWWWWWWWWWWWW";
    other.mac = {0xFF, 0xFE, 0xFD, 0xFC, 0xFB, 0xF0};
    net.incoming.push_back({dxBuildArtPollReply(other), other.ip, 100});
    window->SetNetPlatform(&net);
    window->SetNetClock([&net] { return net.Now(); });
    window->StartNetworkCheck();
    ASSERT_TRUE(dxWaitUntil([&] { return !window->IsCheckingNetwork(); }, 5000));
    ASSERT_FALSE(window->GetUnplannedText()->GetLabel().empty());
    dxRunEventsFor(50);

    std::vector<std::string> problems;
    dxWaitUntil(
        [&] {
            problems.clear();
            const wxRect screen = wxDisplay(unsigned(std::max(0, wxDisplay::GetFromWindow(window)))).GetClientArea();
            const wxRect outer = window->GetScreenRect();
            if (outer.width > screen.width || outer.height > screen.height)
                problems.push_back("the window " + std::to_string(outer.width) + "x" + std::to_string(outer.height) +
                                   " is larger than the screen " + std::to_string(screen.width) + "x" +
                                   std::to_string(screen.height));
            const wxRect inside(wxPoint(0, 0), window->GetClientSize());
            for (wxWindow* w : window->GetChildren())
            {
                if (!w->IsShown())
                    continue;
                const std::string what = wxString(w->GetClassInfo()->GetClassName()).utf8_string() + " '" +
                                         std::string(w->GetLabel().utf8_str()) + "'";
                const wxRect rect(w->GetPosition(), w->GetSize());
                if (!inside.Contains(rect))
                    problems.push_back(what + " reaches out of the window");
                if ((dynamic_cast<wxStaticText*>(w) || dynamic_cast<wxButton*>(w)) &&
                    (w->GetSize().x < w->GetBestSize().x || w->GetSize().y < w->GetBestSize().y))
                    problems.push_back(what + " is smaller than it needs: " + std::to_string(w->GetSize().x) + "x" +
                                       std::to_string(w->GetSize().y) + " < " + std::to_string(w->GetBestSize().x) +
                                       "x" + std::to_string(w->GetBestSize().y));
            }
            // Each column's header and texts readable.
            wxListView* list = window->GetList();
            for (int c = 0; c < list->GetColumnCount(); ++c)
            {
                wxListItem column;
                column.SetMask(wxLIST_MASK_TEXT);
                list->GetColumn(c, column);
                if (list->GetColumnWidth(c) < list->GetTextExtent(column.GetText()).x)
                    problems.push_back("column '" + std::string(column.GetText().utf8_str()) + "' cuts its header");
                for (long item = 0; item < list->GetItemCount(); ++item)
                    if (list->GetColumnWidth(c) < list->GetTextExtent(list->GetItemText(item, c)).x)
                        problems.push_back("column '" + std::string(column.GetText().utf8_str()) + "' cuts '" +
                                           std::string(list->GetItemText(item, c).utf8_str()) + "'");
            }
            return problems.empty();
        },
        3000);
    for (const std::string& problem : problems)
        ADD_FAILURE() << problem;
    window->Destroy();
    dxProcessEvents();
}

}  // namespace
