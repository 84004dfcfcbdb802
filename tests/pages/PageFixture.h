// A fresh device object published as g_Kobli and one page in a frame, per test, with
// helpers that raise the events a user's edit raises.
#pragma once

#include "device/Kobli.h"
#include "tests/support/GuiTest.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>

#include <functional>
#include <map>
#include <vector>

class wxChoice;
class wxSpinCtrl;
class dxBasePanel;

// Counts the control events that reach a page (text, choice, spin, check box).
class dxEventCounter
{
public:
    explicit dxEventCounter(wxWindow* page);
    ~dxEventCounter();
    int Total() const;
    int Count(wxEventType type) const;
    void Reset() { m_Counts.clear(); }

private:
    void OnEvent(wxEvent& event);
    wxWindow* m_Page;
    std::map<wxEventType, int> m_Counts;
};

class PageTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Adds the page to the frame, then does what the main window does before showing it
    // (and after: it grows to the page's needs and wraps the long texts to their room).
    template <class Page> Page* Show(Page* page)
    {
        m_Sizer->Add(page, 1, wxEXPAND);
        page->UpdateControls();
        page->Show();
        FitFrame(page);
        dxProcessEvents();
        return page;
    }
    void FitFrame(wxWindow* page);
    // Shows the page again (leaving and re-entering it).
    void Reshow(dxBasePanel* page);

    wxWindow* Parent() const { return m_Frame; }

    // The reasons a page shows in words under its marked fields, one per line; empty
    // when it shows none.
    static wxString ShownReasons(wxWindow* page);

    template <class Control> static Control* Find(wxWindow* page, int id)
    {
        auto* control = dynamic_cast<Control*>(page->FindWindow(id));
        EXPECT_NE(control, nullptr) << "no control " << id;
        return control;
    }

    // The user picks item `index` of a choice.
    static void Pick(wxChoice* combo, int index);
    // The text of a spin control changes to `text` as it does while the user types.
    static void TypeInto(wxSpinCtrl* spin, const wxString& text);
    // The user clicks a button or a check box.
    static void Click(wxWindow* control);

    // Real keyboard input through the X server: focuses the control, selects all of
    // its text and types `text` over it; then waits until `done` holds.
    static bool TypeKeys(wxWindow* control, const wxString& text, const std::function<bool()>& done);

    dxKobli* m_Kobli = nullptr;

private:
    wxFrame* m_Frame = nullptr;
    wxBoxSizer* m_Sizer = nullptr;
    // The frame's client sizes asked for so far, the last one the size it is to have.
    std::vector<wxSize> m_Asked;
};
