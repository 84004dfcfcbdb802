// The rig window through its controls: the list's selection edited in the grid at
// once, undo and redo, the filter narrowing the list, and saving into the plan file.
#include "PropertyGridBaseClasses/FilterComboCtrl.h"
#include "PropertyGridBaseClasses/PropertyGrid.h"
#include "device/SafeFile.h"
#include "device/DeviceIds.h"
#include "simulation/HidSimulated.h"
#include "device/KobliRecord.h"
#include "device/KobliSettings.h"
#include "net/KobliOnNetwork.h"
#include "rig/RigNetwork.h"
#include "tests/net/FakeNet.h"
#include "tests/support/GuiTest.h"
#include "wizard/DetectPanel.h"
#include "wizard/KobliSetup.h"
#include "wizard/RigWindow.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

// Four rows with CRLF line ends and a quoted notes field that holds a comma, so the save test can
// check that untouched cells keep their quoting and line ends byte for byte. The universes 1, 5, 7
// and 9 are the values that the filter cases narrow on.
const std::string PLAN = "name,port1.protocol,port1.universe,notes\r\n"
                         "FOH,sACN,1,\"desk, left\"\r\n"
                         "Truss 1,sACN,5,\r\n"
                         "Truss 2,sACN,7,ladder\r\n"
                         "Floor,sACN,9,\r\n";

// Each test gets a shown setup frame and a temporary directory holding rig.csv with PLAN. The
// frame is destroyed in TearDown, and any rig window the test opens is found again through it.
class RigWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The frame is created with new and ended with Destroy in TearDown, not delete, so wx can
        // finish any events still pending for it.
        frame = new dxKobliSetup(nullptr, wxID_ANY, "Kobli Setup");
        frame->Show();
        // Handles the events that showing the frame queued before a test starts driving the
        // controls.
        dxProcessEvents();
        path = dir.File("rig.csv");
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // missing or partly written plan.
        ASSERT_TRUE(bxWriteFileSafely(path, PLAN.data(), PLAN.size()));
    }
    void TearDown() override { frame->Destroy(); }

    // Ctrl+R on the main window, the file dialog answered with `plan`.
    dxRigWindow* OpenByKey(const wxString& plan)
    {
        // Reset clears earlier scripted answers and the record of dialogs seen. The queued path is
        // what the file dialog returns, and OK is the answer for any dialog that has no scripted
        // one.
        dxDialogs().Reset();
        dxDialogs().paths.push_back(plan);
        dxDialogs().defaultAnswer = wxID_OK;
        wxCommandEvent key(wxEVT_MENU, 6007);
        // The event is processed synchronously, so if opening succeeded the rig window already
        // exists when Find asks the frame for it; otherwise Find gives nullptr.
        frame->ProcessWindowEvent(key);
        return dxRigWindow::Find(frame);
    }

    // What the window's accelerators send.
    static void Key(dxRigWindow* window, int id)
    {
        // Sent straight to the window's handlers with no key press. Work that the handler queues
        // still needs Settle before its results can be checked.
        wxCommandEvent event(wxEVT_MENU, id);
        window->ProcessWindowEvent(event);
    }

    // Queued notices and the grid's timer, until nothing is due.
    static void Settle(dxRigWindow* window)
    {
        // A fixed five rounds: each round handles queued events and then advances the grid's timer
        // by one step. Nothing waits on real time, so a change that needs more steps than this to
        // reach the list or grid would not show in the checks.
        for (int tick = 0; tick < 5; ++tick)
        {
            dxProcessEvents();
            window->GetGrid()->RunTimerStep();
        }
        dxProcessEvents();
    }

    // What a grid row shows: its text, or the "<..>" of differing values.
    static std::string Shown(dxRigWindow* window, const char* key)
    {
        bxPropertyGrid* grid = window->GetGrid();
        // A default dxKobli is built only to ask the setting for its property's name, because grid
        // rows are looked up by that name and not by the setting key.
        dxKobli sample;
        wxPGProperty* row = grid->GetPropertyByName(dxFindSetting(key)->property(sample)->GetName());
        // Returning "(no row)" lets a missing row fail the string comparison with readable text
        // rather than crash on a null pointer.
        if (!row)
            return "(no row)";
        // When the selected objects disagree, the row's value is unspecified. The grid then shows
        // its unspecified appearance, which the tests expect to be "<..>" (for example universes
        // 5, 7 and 9).
        if (row->IsValueUnspecified())
            return grid->GetUnspecifiedValueAppearance().GetText().ToStdString();
        return row->GetValueAsString().ToStdString();
    }

    // The list's column of every listed row, top to bottom.
    static std::vector<std::string> Column(dxRigWindow* window, int column)
    {
        // Reads the list as it is shown, so with a filter active only the rows that passed appear,
        // in list order.
        std::vector<std::string> texts;
        wxListView* list = window->GetList();
        for (long i = 0; i < list->GetItemCount(); ++i)
            texts.push_back(list->GetItemText(i, column).ToStdString());
        return texts;
    }

    static void SelectRows(dxRigWindow* window, std::vector<long> rows)
    {
        // Row numbers are list indexes. Every other item is deselected explicitly so that a
        // selection from an earlier step does not leak into this one.
        wxListView* list = window->GetList();
        for (long i = 0; i < list->GetItemCount(); ++i)
            list->Select(i, std::find(rows.begin(), rows.end(), i) != rows.end());
        dxProcessEvents();
        // Pushes the list's selection into the grid, then settles so the grid shows the selected
        // objects before the caller reads it.
        window->ShowSelection();
        Settle(window);
    }

    // Types into the grid row's editor as the user's keystrokes leave it, then Enter.
    static void TypeIntoRow(dxRigWindow* window, const char* key, const wxString& text)
    {
        bxPropertyGrid* grid = window->GetGrid();
        dxKobli sample;
        // Passing true for focus makes the grid create the row's editor control; without it
        // GetEditorControl would have nothing to return.
        ASSERT_TRUE(grid->SelectProperty(dxFindSetting(key)->property(sample)->GetName(), true));
        auto* editor = wxDynamicCast(grid->GetEditorControl(), wxTextCtrl);
        // Only text editors are handled. A row with another editor fails here with its key in the
        // message. A fatal assertion in this helper ends only the helper, not the calling test.
        ASSERT_NE(editor, nullptr) << key;
        editor->SetValue(text);
        // Commits as Enter would, so the value goes through the grid's own change path to every
        // selected object.
        ASSERT_TRUE(grid->CommitChangesFromEditor());
        Settle(window);
    }

    // The temporary directory owns the plan file; `path` points at rig.csv inside it.
    dxTempDir dir;
    wxString path;
    dxKobliSetup* frame = nullptr;
};

}  // namespace

TEST_F(RigWindowTest, ThreeSelectedRowsEditedAtOnceWithUndoRedoAndSave)
{
    dxRigWindow* window = OpenByKey(path);
    ASSERT_NE(window, nullptr);
    // Opening by key must show exactly one dialog, the file dialog answered by OpenByKey.
    ASSERT_EQ(dxDialogs().seen.size(), 1u);
    EXPECT_EQ(dxDialogs().seen[0].className, "wxFileDialog");
    EXPECT_EQ(Column(window, 1), (std::vector<std::string>{"FOH", "Truss 1", "Truss 2", "Floor"}));
    // Column 3 summarises the network settings; row 1, Truss 1, reads universe 5 from the file.
    EXPECT_EQ(Column(window, 3)[1], "sACN 5 | ArtNet 0.0");
    // A freshly opened plan has nothing to save or undo.
    EXPECT_FALSE(window->GetSaveButton()->IsEnabled());
    EXPECT_FALSE(window->GetUndoButton()->IsEnabled());

    // Selects Truss 1, Truss 2 and Floor, so the grid edits three objects at once.
    SelectRows(window, {1, 2, 3});
    EXPECT_EQ(window->GetGrid()->GetObjectCount(), 3u);
    // The universes 5, 7 and 9 differ and so do the names, while the protocol sACN is shared and
    // shown plainly.
    EXPECT_EQ(Shown(window, "port1.universe"), "<..>");
    EXPECT_EQ(Shown(window, "name"), "<..>");
    EXPECT_EQ(Shown(window, "port1.protocol"), "sACN") << "the same in all three";

    // One edit sets all three selected rows to 12; row 0, FOH, is not selected and keeps universe
    // 1.
    TypeIntoRow(window, "port1.universe", "12");
    const auto universes = [&] { return Column(window, 3); };
    EXPECT_EQ(universes(), (std::vector<std::string>{"sACN 1 | ArtNet 0.0", "sACN 12 | ArtNet 0.0",
                                                     "sACN 12 | ArtNet 0.0", "sACN 12 | ArtNet 0.0"}));
    EXPECT_EQ(Shown(window, "port1.universe"), "12");
    // The edit marks the window as modified: Save is enabled and the title carries "(not saved)".
    EXPECT_TRUE(window->GetSaveButton()->IsEnabled());
    EXPECT_TRUE(window->GetTitle().Contains("(not saved)")) << window->GetTitle();

    // A single undo restores all three rows (5, 7 and 9), so the three-row edit is one undo step.
    // The grid shows "<..>" again because the values differ once more.
    Key(window, dxRigWindow::ID_UNDO);  // Ctrl+Z
    Settle(window);
    EXPECT_EQ(universes()[1], "sACN 5 | ArtNet 0.0");
    EXPECT_EQ(universes()[3], "sACN 9 | ArtNet 0.0");
    EXPECT_EQ(Shown(window, "port1.universe"), "<..>");
    // Save turns off again because the rows now match the file, even though an undo step was
    // taken.
    EXPECT_FALSE(window->GetSaveButton()->IsEnabled()) << "undone to what the file holds";
    EXPECT_TRUE(window->GetRedoButton()->IsEnabled());

    // Redo reapplies 12 to the same three rows; the grid still holds that selection.
    Key(window, dxRigWindow::ID_REDO);  // Ctrl+Y
    Settle(window);
    EXPECT_EQ(universes()[2], "sACN 12 | ArtNet 0.0");
    EXPECT_EQ(Shown(window, "port1.universe"), "12");

    Key(window, dxRigWindow::ID_SAVE);  // Ctrl+S
    // Only the three universe cells change. FOH's quoted "desk, left", the empty notes and the
    // CRLF line ends are written back as they were read.
    EXPECT_EQ(dxReadFileBytes(path), "name,port1.protocol,port1.universe,notes\r\n"
                                     "FOH,sACN,1,\"desk, left\"\r\n"
                                     "Truss 1,sACN,12,\r\n"
                                     "Truss 2,sACN,12,ladder\r\n"
                                     "Floor,sACN,12,\r\n");
    // After saving, the window counts as unmodified again.
    EXPECT_FALSE(window->GetSaveButton()->IsEnabled());
    EXPECT_FALSE(window->GetTitle().Contains("(not saved)"));
}

// Each case types into the filter and checks which names the list keeps.
TEST_F(RigWindowTest, FilterNarrowsTheList)
{
    dxRigWindow* window = OpenByKey(path);
    ASSERT_NE(window, nullptr);
    struct Case
    {
        const char* typed;
        std::vector<std::string> names;
    };
    // "," combines conditions with and (universe above 3 and below 9 leaves 5 and 7). "+" combines
    // them with or. A bare word matches case-insensitively ("truss"). "row" counts the header as
    // row 1, so FOH is row 2 and "row>3" leaves Truss 2 (row 4) and Floor (row 5). An empty filter
    // lists everything again.
    const Case cases[] = {
        {"port1.universe>3", {"Truss 1", "Truss 2", "Floor"}},
        {"port1.universe>3,port1.universe<9", {"Truss 1", "Truss 2"}},
        {"truss", {"Truss 1", "Truss 2"}},
        {"name==Floor+name==FOH", {"FOH", "Floor"}},
        {"row>3", {"Truss 2", "Floor"}},
        {"", {"FOH", "Truss 1", "Truss 2", "Floor"}},
    };
    bxFilterComboCtrl* filter = window->GetFilter();
    for (const Case& c : cases)
    {
        // ChangeValue sends no text event, so the event is built by hand below with the filter's
        // ID_TEXT.
        filter->GetTextCtrl()->ChangeValue(c.typed);
        filter->GetTextCtrl()->SetInsertionPointEnd();
        wxCommandEvent typed(wxEVT_TEXT, bxFilterComboCtrl::ID_TEXT);
        filter->GetTextCtrl()->ProcessWindowEvent(typed);
        // Typing only starts the filter's timer; the list is narrowed when RunTimerStep fires it,
        // not at the keystroke.
        ASSERT_TRUE(filter->IsTimerPending()) << c.typed;
        filter->RunTimerStep();
        dxProcessEvents();
        EXPECT_EQ(Column(window, 1), c.names) << c.typed;
    }
}

TEST_F(RigWindowTest, UnsavedEditsAreNeitherLostNorWrittenUnasked)
{
    dxRigWindow* window = OpenByKey(path);
    ASSERT_NE(window, nullptr);
    // Renames FOH so the window holds an unsaved edit.
    SelectRows(window, {0});
    TypeIntoRow(window, "name", "Desk");

    // Cancel keeps the window with its edit; Discard closes it without writing.
    dxDialogs().Reset();
    dxDialogs().answers = {wxID_CANCEL};
    // Close(false) is a close that can be vetoed. With Cancel as the answer the window refuses to
    // close, asks exactly once, and stays registered with the frame.
    EXPECT_FALSE(window->Close(false));
    ASSERT_EQ(dxDialogs().seen.size(), 1u);
    EXPECT_EQ(dxDialogs().seen[0].message, "The plan has edits that are not saved. Save them before closing?");
    EXPECT_EQ(dxRigWindow::Find(frame), window);
    // Answering No to the save question closes the window; the file must still hold PLAN
    // unchanged.
    dxDialogs().answers = {wxID_NO};
    EXPECT_TRUE(window->Close(false));
    EXPECT_EQ(dxRigWindow::Find(frame), nullptr);
    EXPECT_EQ(dxReadFileBytes(path), PLAN);

    // Someone else saved the plan meanwhile: their file stays, the edit stays in the window.
    window = OpenByKey(path);
    ASSERT_NE(window, nullptr);
    SelectRows(window, {0});
    TypeIntoRow(window, "name", "Desk");
    const std::string theirs = PLAN + "Side,sACN,11,\r\n";
    // Writes the file behind the window's back after it was read, with one extra row.
    ASSERT_TRUE(bxWriteFileSafely(path, theirs.data(), theirs.size()));
    dxDialogs().Reset();
    // Save must refuse rather than overwrite the other writer's file. The file keeps their bytes
    // and the window keeps its edit as modified.
    EXPECT_FALSE(window->Save());
    EXPECT_EQ(dxReadFileBytes(path), theirs);
    ASSERT_EQ(dxDialogs().seen.size(), 1u);
    EXPECT_NE(dxDialogs().seen[0].message.Find("someone else saved it"), wxNOT_FOUND);
    EXPECT_TRUE(window->IsModified());

    // A file that is no plan says why and leaves the open window as it is.
    const wxString notPlan = dir.File("notes.csv");
    // The 8 is the byte length of "a,b\n1,2\n", two lines of four bytes each.
    ASSERT_TRUE(bxWriteFileSafely(notPlan, "a,b\n1,2\n", 8));
    dxDialogs().Reset();
    // A failed open reports why in one message and leaves the already open rig window, and its
    // edit, untouched.
    EXPECT_FALSE(frame->OpenRigPlan(notPlan));
    ASSERT_EQ(dxDialogs().Messages().size(), 1u);
    EXPECT_NE(dxDialogs().Messages()[0].Find("cannot be opened"), wxNOT_FOUND) << dxDialogs().Messages()[0];
    EXPECT_EQ(dxRigWindow::Find(frame), window);
    EXPECT_TRUE(window->IsModified());
}

TEST_F(RigWindowTest, DetectPageButtonOpensAPlan)
{
    // Page 0 of the wizard is the detect panel; the cast fails if another page comes first.
    auto* detect = dynamic_cast<dxDetectPanel*>(frame->GetPage(0));
    ASSERT_NE(detect, nullptr);
    dxDialogs().Reset();
    dxDialogs().paths.push_back(path);
    dxDialogs().defaultAnswer = wxID_OK;
    wxButton* button = detect->GetOpenRigButton();
    // The "&" marks the keyboard mnemonic, so it is part of the label text.
    EXPECT_EQ(button->GetLabel(), "Open &rig plan...");
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    // The event object is set to the button as a real click would set it, in case a handler reads
    // it.
    click.SetEventObject(button);
    // The click goes through the same file dialog that OpenByKey scripts; the four data rows of
    // PLAN must be listed.
    button->ProcessWindowEvent(click);
    dxRigWindow* window = dxRigWindow::Find(frame);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetList()->GetItemCount(), 4);
}

TEST_F(RigWindowTest, DetectPageNamesTheRowTheNextNodeGets)
{
    // Opens the plan directly, with no file dialog, then runs one connection step without any node
    // plugged in.
    ASSERT_TRUE(frame->OpenRigPlan(path));
    frame->RunConnectionStep();
    auto* detect = dynamic_cast<dxDetectPanel*>(frame->GetPage(0));
    ASSERT_NE(detect, nullptr);
    ASSERT_NE(detect->GetRigText(), nullptr);
    wxString shown = detect->GetRigText()->GetLabel();
    shown.Replace("\n", " ");
    // Row numbers count the header line as row 1, so the first data row, FOH, is "Row 2". Line
    // breaks in the label are flattened to spaces before the comparison.
    EXPECT_EQ(shown.ToStdString(), "The next Kobli plugged in gets Row 2, FOH: dynamic address, port 1 sACN 1.");
    // With no node connected, no row is taken yet, which GetRigRow reports as -1.
    EXPECT_EQ(frame->GetRigRow(), -1) << "no node yet";
}

// "Check rig on network" on a simulated network: each row with a mac marked as its node
// answered, the nodes the plan does not know listed below the list; a plan without any
// mac, or a computer without a network, says so and marks nothing.
TEST_F(RigWindowTest, CheckRigOnNetworkMarksEachRow)
{
    // Three rows carry a mac and Floor has none, so Floor should never get a network mark.
    const std::string plan = "name,port1.protocol,port1.universe,mac\r\n"
                             "FOH,sACN,1,02:4b:4f:00:00:01\r\n"
                             "Truss 1,sACN,5,02:4b:4f:00:00:02\r\n"
                             "Truss 2,sACN,7,02:4b:4f:00:00:03\r\n"
                             "Floor,sACN,9,\r\n";
    ASSERT_TRUE(bxWriteFileSafely(path, plan.data(), plan.size()));
    dxRigWindow* window = OpenByKey(path);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetCheckButton()->GetLabel(), "&Check rig on network");

    // Programmed nodes answer with what their rows gave: FOH as planned, Truss 1 with
    // another name, Truss 2 not at all; a dimmer of someone else's answers too.
    dxRigPlan read;
    // The same plan is parsed separately so the test can build the replies that the programmed
    // nodes would send.
    ASSERT_TRUE(read.Parse(plan));
    const std::vector<dxRigPlannedNode> planned = dxPlannedNodes(read, nullptr);
    // Three planned nodes come back, one for each row that has a mac.
    ASSERT_EQ(planned.size(), 3u);
    dxFakeNet net;
    net.interfaces = {{"eth0", dxIp(2, 0, 0, 100), dxIp(255, 0, 0, 0)}};
    // The arrival times grow by 100 with each reply: the foreign dimmer arrives at 100 and the
    // Kobli replies after it.
    long long at = 100;
    dxArtPollReply other;
    other.ip = dxIp(2, 0, 0, 9);
    other.shortName = "Dimmer 12";
    // A mac that no row of the plan holds, so this node is listed as unplanned. Its bytes are
    // printed in the expected text as 00:50:c2:00:00:09.
    other.mac = {0, 0x50, 0xC2, 0, 0, 9};
    net.incoming.push_back({dxBuildArtPollReply(other), other.ip, at});
    // A copy of Truss 1's record renamed, so its replies differ from the row by name only. Truss 2
    // gets no replies at all and should read "not seen".
    dxKobliRecord truss = planned[1].record;
    truss.SetName("Spare");
    for (const dxKobliRecord& onNode : {planned[0].record, truss})
        for (const dxArtPollReply& r : dxKobliReplies(onNode))
            net.incoming.push_back({dxBuildArtPollReply(r), r.ip, at += 100});
    // The window keeps a pointer to `net`, and the clock lambda captures it by reference. Both
    // must stay valid until the check ends, which the wait below ensures within this scope.
    window->SetNetPlatform(&net);
    window->SetNetClock([&net] { return net.Now(); });

    window->StartNetworkCheck();
    // The button is disabled as soon as a check starts, so a second check cannot begin while one
    // is running.
    EXPECT_FALSE(window->GetCheckButton()->IsEnabled()) << "one check at a time";
    // The check runs asynchronously; the test polls until it ends, with 5000 as the limit.
    ASSERT_TRUE(dxWaitUntil([window] { return !window->IsCheckingNetwork(); }, 5000));
    EXPECT_TRUE(window->GetCheckButton()->IsEnabled());
    EXPECT_EQ(Column(window, int(dxRigWindow::COL_NETWORK)),
              (std::vector<std::string>{"as planned", "differs: name", "not seen", ""}));
    // The foreign node is listed with its mac, IP and quoted short name under a count line.
    EXPECT_EQ(window->GetUnplannedText()->GetLabel().ToStdString(),
              "1 node answered that is not in the plan:\n00:50:c2:00:00:09  2.0.0.9  \"Dimmer 12\"");
    EXPECT_EQ(window->GetStatusText()->GetLabel().ToStdString(),
              "On the network: 1 as planned, 1 differing, 1 not seen.");

    // The check judges the rows as the window shows them: Truss 1 renamed in the grid,
    // not saved, is as planned; the file stays as it was.
    SelectRows(window, {1});
    TypeIntoRow(window, "name", "Spare");
    ASSERT_TRUE(window->IsModified());
    // A fresh fake with the same interface, and arrival times that continue on from `at`.
    dxFakeNet again;
    again.interfaces = net.interfaces;
    for (const dxKobliRecord& onNode : {planned[0].record, truss})
        for (const dxArtPollReply& r : dxKobliReplies(onNode))
            again.incoming.push_back({dxBuildArtPollReply(r), r.ip, at += 100});
    window->SetNetPlatform(&again);
    window->SetNetClock([&again] { return again.Now(); });
    // Presses the Check button through its event instead of calling StartNetworkCheck, so the
    // button's own handler is covered.
    wxCommandEvent press(wxEVT_BUTTON, dxRigWindow::ID_CHECK);
    press.SetEventObject(window->GetCheckButton());
    window->GetCheckButton()->ProcessWindowEvent(press);
    ASSERT_TRUE(dxWaitUntil([window] { return !window->IsCheckingNetwork(); }, 5000));
    EXPECT_EQ(Column(window, int(dxRigWindow::COL_NETWORK)),
              (std::vector<std::string>{"as planned", "as planned", "not seen", ""}));
    wxString status = window->GetStatusText()->GetLabel();
    status.Replace("\n", " ");
    // Because unsaved edits are present, the status notes that it compared against the rows as
    // shown; Truss 1 now counts as planned, giving 2 as planned.
    EXPECT_EQ(status.ToStdString(), "On the network, compared with the rows as shown here (edits not saved yet): 2 "
                                    "as planned, 0 differing, 1 not seen.");
    // The check must not write the edit into the plan file.
    EXPECT_EQ(dxReadFileBytes(path), plan);
    // Undoing the rename leaves the window unmodified, so the reopening in the cases below does
    // not meet unsaved edits.
    window->GetUndoController().Undo();
    Settle(window);
    ASSERT_FALSE(window->IsModified());

    struct Case
    {
        const char* what;
        std::string plan;
        bool interfaces;
        const char* status;
    };
    // PLAN has no mac column at all. The second case has macs but no interface, so there is
    // nothing to send on.
    const Case cases[] = {
        {"no row has a mac", PLAN, true,
         "No row of the plan has a mac yet: program the nodes with \"Program and next\" first."},
        {"no network up", plan, false,
         "This computer has no network connection up (other than to itself); nothing was sent."},
    };
    for (const Case& c : cases)
    {
        // Each case rewrites the plan and reopens it in the same window, and `why` carries the
        // reason if opening fails.
        ASSERT_TRUE(bxWriteFileSafely(path, c.plan.data(), c.plan.size()));
        wxString why;
        ASSERT_TRUE(window->Open(path, &why)) << why;
        // The fake has no incoming replies; it gets an interface only when the case asks for one.
        dxFakeNet quiet;
        if (c.interfaces)
            quiet.interfaces = net.interfaces;
        window->SetNetPlatform(&quiet);
        window->SetNetClock([&quiet] { return quiet.Now(); });
        window->StartNetworkCheck();
        ASSERT_TRUE(dxWaitUntil([window] { return !window->IsCheckingNetwork(); }, 5000)) << c.what;
        // In both cases the check must end without sending anything, clearing the network column
        // and the unplanned text that the earlier checks filled.
        EXPECT_TRUE(quiet.sent.empty()) << c.what;
        EXPECT_EQ(window->GetStatusText()->GetLabel().ToStdString(), c.status) << c.what;
        for (const std::string& state : Column(window, dxRigWindow::COL_NETWORK))
            EXPECT_EQ(state, "") << c.what;
        EXPECT_EQ(window->GetUnplannedText()->GetLabel(), "") << c.what;
    }
}

// A node plugged in while a plan is open takes its whole row or nothing of it; with
// its row, "Program and next" programs it, writes the row back and keeps the window.
TEST(RigProgramAndNext, ANodeTakesItsWholeRowOrNothingOfIt)
{
    // Local simulated HID platform, made the default so the wizard's connection steps find its
    // nodes. The default is reset to nullptr before `sim` goes out of scope.
    dxHidSimulated sim;
    dxHidPlatform::SetDefault(&sim);
    auto node = std::make_shared<dxHidMemoryNode>();
    // The node starts with its own name, serial 4660, a mac and two ports, so the test can see
    // which of its settings a plan row replaces.
    dxKobliRecord record;
    record.SetName("Stage left");
    record.m_SerialNumber = 4660;
    record.m_MacAddress = {0x02, 0x4B, 0x4F, 0x01, 0x02, 0x03};
    record.m_Ports[0] = {dxKOBLI_MODE_OUTPUT, dxKOBLI_MODE_OUTPUT, 0x0301, 0, 0};
    record.m_Ports[1] = {dxKOBLI_MODE_OUTPUT, dxKOBLI_MODE_OUTPUT, 0x0302, 0, 0};
    record.Encode(node->block.data());

    dxTempDir dir;
    const wxString bad = dir.File("bad.csv"), good = dir.File("good.csv");
    // Universe 99999 is refused, so the bad plan's only row cannot be programmed. Both plans use
    // LF line ends.
    const std::string badPlan = "name,port1.protocol,port1.universe\nTruss,sACN,99999\n";
    const std::string goodPlan = "name,port1.protocol,port1.universe,notes\nTruss,sACN,7,ladder\n";
    ASSERT_TRUE(bxWriteFileSafely(bad, badPlan.data(), badPlan.size()));
    ASSERT_TRUE(bxWriteFileSafely(good, goodPlan.data(), goodPlan.size()));

    // A weak reference turns null once the frame is destroyed; that is how the test checks that
    // the window stayed and later waits for it to go.
    wxWeakRef<dxKobliSetup> frame = new dxKobliSetup(nullptr, wxID_ANY, "Kobli Setup");
    frame->Show();
    auto* detect = dynamic_cast<dxDetectPanel*>(frame->GetPage(0));
    ASSERT_NE(detect, nullptr);
    // The rig text may not exist, in which case an empty string is returned. Line breaks are
    // flattened for whole-string comparison.
    auto shown = [&] {
        wxString text = detect->GetRigText() ? detect->GetRigText()->GetLabel() : wxString();
        text.Replace("\n", " ");
        return text.ToStdString();
    };

    // The row's universe is refused: the node keeps all of its own settings.
    ASSERT_TRUE(frame->OpenRigPlan(bad));
    sim.Add("sim:kobli", dxKOBLI_VENDOR_ID, dxKOBLI_PRODUCT_ID, node);
    // Plugging the node in while the bad plan is open: it connects, but takes no row and keeps its
    // own name.
    frame->RunConnectionStep();
    ASSERT_TRUE(g_Kobli->IsConnected());
    EXPECT_EQ(frame->GetRigRow(), -1);
    EXPECT_EQ(g_Kobli->m_DeviceName.GetValue().ToStdString(), "Stage left");
    // Without a row the button offers the plain "Program and Exit" instead of "Program and next".
    EXPECT_EQ(frame->GetProgramButton()->GetLabel().ToStdString(), "Program and Exit");
    // rfind with position 0 tests whether the label starts with that text; the reason that follows
    // is not compared.
    EXPECT_EQ(shown().rfind("The plan's row for this Kobli cannot be programmed, so nothing of it was taken: ", 0), 0u)
        << shown();

    // A plan whose row it can take: named, shown, programmed, written back.
    ASSERT_TRUE(frame->OpenRigPlan(good));
    EXPECT_EQ(frame->GetRigRow(), 0);
    EXPECT_EQ(g_Kobli->m_DeviceName.GetValue().ToStdString(), "Truss");
    EXPECT_EQ(frame->GetProgramButton()->GetLabel().ToStdString(), "Program and next");
    EXPECT_EQ(shown(), "This Kobli gets Row 2, Truss: dynamic address, port 1 sACN 7.");
    dxDialogs().Reset();
    wxCommandEvent click(wxEVT_BUTTON, frame->GetProgramButton()->GetId());
    click.SetEventObject(frame->GetProgramButton());
    frame->GetProgramButton()->ProcessWindowEvent(click);
    // The program click must succeed without any dialog.
    EXPECT_TRUE(dxDialogs().seen.empty()) << dxDialogs().Messages().front();
    // The record is read back from the node's memory block: the row's name was written, and the
    // first port's stored universe reads 0x0307 for the row's sACN 7, where the node held 0x0301
    // before.
    const dxKobliRecord programmed = dxKobliRecord::Decode(node->block.data());
    EXPECT_EQ(programmed.GetName().ToStdString(), "Truss");
    EXPECT_EQ(programmed.m_Ports[0].m_Universe, 0x0307);
    // Programming writes back into the plan file with serial, mac and status columns appended
    // after notes. The serial and mac come from the node (4660 and 02:4b:4f:01:02:03), and only
    // the start of the status cell is compared.
    EXPECT_EQ(dxReadFileBytes(good).rfind("name,port1.protocol,port1.universe,notes,serial,mac,status\n"
                                          "Truss,sACN,7,ladder,4660,02:4b:4f:01:02:03,programmed ",
                                          0),
              0u)
        << dxReadFileBytes(good);
    // Lets deferred events run before checking that the frame was not closed after programming and
    // is back on page 0.
    dxProcessEvents();
    ASSERT_TRUE(frame) << "the window stays for the next node";
    EXPECT_EQ(frame->GetPageIndex(), 0);

    frame->Destroy();
    // Waits until the frame is really deleted before the HID default is cleared, so no frame code
    // runs against a cleared platform.
    dxWaitUntil([&] { return !frame; }, 2000);
    dxHidPlatform::SetDefault(nullptr);
}

namespace {

// A node that answers and accepts every record, and keeps none of it.
struct ForgetfulNode : dxHidMemoryNode
{
    // Counts each write and reports success without changing the memory block, so reading the
    // record back finds the old settings.
    bool SetFeature(unsigned char /*reportId*/, const unsigned char* /*data*/, std::size_t /*length*/) override
    {
        ++setCount;
        return true;
    }
};

// "Program and next" failing: programming that fails leaves the row free; a node
// programmed whose row cannot be written keeps its row in the window, never reported
// as done, the user's file untouched.
class RigProgramAndNextFails : public testing::Test
{
protected:
    // Two rows, Truss then Floor, so the tests can tell whether the next node gets row 2 again or
    // row 3.
    const std::string PLAN2 = "name,port1.protocol,port1.universe,notes\n"
                              "Truss,sACN,7,ladder\n"
                              "Floor,sACN,9,\n";

    void SetUp() override
    {
        // The fixture's `sim` becomes the HID default for every test; TearDown resets it after the
        // frame is gone.
        dxHidPlatform::SetDefault(&sim);
        path = dir.File("good.csv");
        ASSERT_TRUE(bxWriteFileSafely(path, PLAN2.data(), PLAN2.size()));
    }
    void TearDown() override
    {
        // The weak reference may already be null when a test destroyed the frame itself.
        if (frame)
            frame->Destroy();
        dxWaitUntil([&] { return !frame; }, 2000);
        dxHidPlatform::SetDefault(nullptr);
        ::chmod(path.fn_str(), 0644);
    }

    // The wizard with the plan open and `node` plugged in as serial `serial`.
    void Start(std::shared_ptr<dxHidMemoryNode> node, std::uint32_t serial)
    {
        // The last mac byte is the serial truncated to 8 bits: serial 21 gives 0x15, which is the
        // "02:4b:4f:01:02:15" that a saved row expects.
        dxKobliRecord record;
        record.SetName("Stage left");
        record.m_SerialNumber = serial;
        record.m_MacAddress = {0x02, 0x4B, 0x4F, 0x01, 0x02, std::uint8_t(serial)};
        record.Encode(node->block.data());
        frame = new dxKobliSetup(nullptr, wxID_ANY, "Kobli Setup");
        frame->Show();
        // The plan is opened before the node is plugged in, so the connection step hands the node
        // row 0 at once.
        ASSERT_TRUE(frame->OpenRigPlan(path));
        // The simulated interface is kept so a test can make the next write fail or unplug the
        // node.
        iface = sim.Add("sim:kobli", dxKOBLI_VENDOR_ID, dxKOBLI_PRODUCT_ID, node);
        frame->RunConnectionStep();
        ASSERT_EQ(frame->GetRigRow(), 0);
        rig = dxRigWindow::Find(frame);
        ASSERT_NE(rig, nullptr);
    }

    void Press()
    {
        dxDialogs().Reset();
        wxButton* button = frame->GetProgramButton();
        // The label confirms that the node holds a row before the click; a fatal failure here ends
        // only Press.
        ASSERT_EQ(button->GetLabel(), "Program and next");
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
        dxProcessEvents();
    }

    std::string Status() const
    {
        // Line breaks are flattened so whole-sentence comparisons do not depend on wrapping.
        wxString text = rig->GetStatusText()->GetLabel();
        text.Replace("\n", " ");
        return text.ToStdString();
    }
    std::string RigText() const
    {
        auto* detect = dynamic_cast<dxDetectPanel*>(frame->GetPage(0));
        // Either the detect page or its rig text may be missing; both give an empty string.
        wxString text = detect && detect->GetRigText() ? detect->GetRigText()->GetLabel() : wxString();
        text.Replace("\n", " ");
        return text.ToStdString();
    }
    std::string ListCell(long item, int column) const
    {
        return rig->GetList()->GetItemText(item, column).ToStdString();
    }

    dxHidSimulated sim;
    std::shared_ptr<dxHidSimInterface> iface;
    dxTempDir dir;
    wxString path;
    wxWeakRef<dxKobliSetup> frame;
    dxRigWindow* rig = nullptr;
};

}  // namespace

TEST_F(RigProgramAndNextFails, AFailedNodeLeavesItsRowFree)
{
    struct Case
    {
        const char* what;
        // A forgetful node accepts the write but keeps nothing, so verification fails.
        bool forgetful;    // the node keeps nothing: verification fails
        // failNextSet on the interface makes the node refuse the write itself.
        bool refuseWrite;  // the node refuses the record
        const char* said;  // the reason, as the status line gives it
    };
    const Case cases[] = {
        {"refused", false, true, "Not programmed: the Kobli did not accept the settings."},
        {"not kept", true, false, "Written, but the Kobli did not keep: "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::shared_ptr<dxHidMemoryNode> node =
            c.forgetful ? std::make_shared<ForgetfulNode>() : std::make_shared<dxHidMemoryNode>();
        Start(node, 21);
        // Set after Start, so the connection step reads the node normally and only the programming
        // write fails.
        iface->failNextSet = c.refuseWrite;
        Press();
        // A failed node leaves the plan file exactly as written in SetUp, and the list shows the
        // row as not programmed with no serial.
        EXPECT_EQ(dxReadFileBytes(path), PLAN2) << "the row is not marked";
        ASSERT_EQ(dxDialogs().Messages().size(), 1u) << "the failure is said at once";
        EXPECT_EQ(ListCell(0, dxRigWindow::COL_STATUS), "not programmed");
        EXPECT_EQ(ListCell(0, dxRigWindow::COL_SERIAL), "");
        const std::string status = Status();
        // rfind with position 0 checks that the status starts with the row number and the case's
        // reason; the rest is checked separately.
        EXPECT_EQ(status.rfind(std::string("Row 2 was not programmed: ") + c.said, 0), 0u) << status;
        EXPECT_NE(status.find("The row stays free: plug the Kobli in again, or the next one, and press \"Program "
                              "and next\"."),
                  std::string::npos)
            << status;
        EXPECT_TRUE(frame) << "the window waits for the next node";
        // Unplugged: the next node is offered the same row.
        sim.Unplug(iface);
        frame->RunConnectionStep();
        EXPECT_EQ(RigText(), "The next Kobli plugged in gets Row 2, Truss: dynamic address, port 1 sACN 7.");
        // Each case builds its own frame in Start, so this one is destroyed and waited for before
        // the next case begins.
        frame->Destroy();
        dxWaitUntil([&] { return !frame; }, 2000);
    }
}

TEST_F(RigProgramAndNextFails, AProgrammedNodeWhoseRowCannotBeWrittenKeepsItInTheWindow)
{
    struct Case
    {
        const char* what;
        std::function<void()> block;    // what keeps the row out of the file
        std::function<void()> unblock;  // what the user then does
        const char* reason;             // part of what the status says
    };
    // Truss's universe changes from 7 to 8, so no row in the file still matches what row 2 said
    // when the node was programmed.
    const std::string theirs = "name,port1.protocol,port1.universe,notes\n"
                               "Truss,sACN,8,ladder\n"
                               "Floor,sACN,9,\n";
    // Each case blocks the write in its own way: a read-only file, a spreadsheet lock file beside
    // the plan, or a change on disk. The last case has no unblock and goes on to the close path.
    const Case cases[] = {
        {"read-only", [this] { ASSERT_EQ(::chmod(path.fn_str(), 0444), 0); },
         [this] { ASSERT_EQ(::chmod(path.fn_str(), 0644), 0); }, "the file is read-only"},
        {"open in a spreadsheet",
         [this] {
             // The lock file is named after the plan and sits beside it; the expected reason
             // quotes the user and machine taken from its content.
             const std::string lock = "Anna,stage-pc,anna,17.12.2026 10:00,file:///home/anna/.config;";
             ASSERT_TRUE(bxWriteFileSafely(dir.File(".~lock.good.csv#"), lock.data(), lock.size()));
         },
         [this] { ASSERT_TRUE(wxRemoveFile(dir.File(".~lock.good.csv#"))); },
         "The plan is open in a spreadsheet (Anna on stage-pc)"},
        {"changed on disk", [this, &theirs] { ASSERT_TRUE(bxWriteFileSafely(path, theirs.data(), theirs.size())); },
         nullptr, "no row says any more what row 2 said"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The plan is rewritten first because the previous case may have saved into it or replaced
        // it.
        ASSERT_TRUE(bxWriteFileSafely(path, PLAN2.data(), PLAN2.size()));
        auto node = std::make_shared<dxHidMemoryNode>();
        Start(node, 21);
        // Blocking happens after Start, so the plan had already opened and row 0 was taken before
        // the file became unwritable.
        c.block();
        // The baseline is read after blocking, so in the on-disk case the other writer's content
        // is what must survive.
        const std::string before = dxReadFileBytes(path);
        Press();
        // The node itself is programmed with the row's name even though the file cannot take the
        // row.
        EXPECT_EQ(dxKobliRecord::Decode(node->block.data()).GetName().ToStdString(), "Truss") << "programmed";
        EXPECT_EQ(dxReadFileBytes(path), before) << "nothing of the user's file lost";
        auto* detect = dynamic_cast<dxDetectPanel*>(frame->GetPage(0));
        ASSERT_NE(detect, nullptr);
        // Exactly one message is shown, and the status line repeats it word for word.
        ASSERT_EQ(dxDialogs().Messages().size(), 1u);
        const std::string said = dxDialogs().Messages()[0].ToStdString();
        EXPECT_EQ(
            said.rfind("Row 2: the Kobli (serial 21) is programmed and verified, but the plan was not updated: ", 0),
            0u)
            << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        EXPECT_EQ(Status(), said);
        // The row keeps the node's serial 21 and is marked as programmed but not yet in the file,
        // leaving the window modified.
        EXPECT_EQ(ListCell(0, dxRigWindow::COL_STATUS), "programmed, not in the plan file");
        EXPECT_EQ(ListCell(0, dxRigWindow::COL_SERIAL), "21");
        EXPECT_TRUE(rig->GetSaveButton()->IsEnabled());
        EXPECT_TRUE(rig->GetTitle().Contains("(not saved)"));
        // The row stays assigned to this node after programming.
        EXPECT_EQ(frame->GetRigRow(), 0) << "still this node's row";

        // The next node gets the next row, not this node's again.
        sim.Unplug(iface);
        frame->RunConnectionStep();
        EXPECT_EQ(RigText(), "The next Kobli plugged in gets Row 3, Floor: dynamic address, port 1 sACN 9.");

        if (c.unblock)
        {
            // Once the file can be written, Save plan writes the row.
            c.unblock();
            // Saving after unblocking writes row 2 with serial 21 and mac ending 15, and clears
            // the modified state.
            wxCommandEvent key(wxEVT_MENU, dxRigWindow::ID_SAVE);
            rig->ProcessWindowEvent(key);
            EXPECT_EQ(dxReadFileBytes(path).rfind("name,port1.protocol,port1.universe,notes,serial,mac,status\n"
                                                  "Truss,sACN,7,ladder,21,02:4b:4f:01:02:15,programmed ",
                                                  0),
                      0u)
                << dxReadFileBytes(path);
            EXPECT_EQ(ListCell(0, dxRigWindow::COL_STATUS).rfind("programmed 2", 0), 0u);
            EXPECT_FALSE(rig->GetSaveButton()->IsEnabled());
        }
        else
        {
            // Closing asks rather than dropping which node got the row.
            dxDialogs().Reset();
            dxDialogs().answers = {wxID_CANCEL};
            EXPECT_FALSE(rig->Close(false));
            ASSERT_EQ(dxDialogs().seen.size(), 1u);
            EXPECT_EQ(dxDialogs().seen[0].message,
                      "Rows of programmed Kobli nodes are not in the plan file yet. Save them before closing?");
            EXPECT_EQ(dxReadFileBytes(path), theirs);
        }
        // Destroyed and waited for before the next case's Start creates a new frame.
        frame->Destroy();
        dxWaitUntil([&] { return !frame; }, 2000);
    }
}
