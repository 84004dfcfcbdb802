// Base of every wizard page.
#pragma once

#include <wx/event.h>
#include <wx/panel.h>

// Sent up from a page (a command event, so it reaches the main window) after its
// content changed size: a text became longer, a row appeared.
wxDECLARE_EVENT(dxEVT_PAGE_LAYOUT, wxCommandEvent);

class dxBasePanel : public wxPanel
{
public:
    // A borderless, tab-traversal child panel of parent, named "panel".
    explicit dxBasePanel(wxWindow* parent);

    // Called by the main window just before it shows the page; pages that show
    // values of the device object copy them into their controls here.
    virtual void UpdateControls() {}
    // Whether the page's first control takes the focus when the page is shown; a page
    // whose controls are all side roads leaves it on the way on (Next).
    virtual bool FocusesFirstControl() const { return true; }

protected:
    // Ends every page constructor: lays the page out and hides it.
    void FinishPage(wxSizer* sizer);
    // Lays the page out again after its content changed, and tells the window
    // (dxEVT_PAGE_LAYOUT), which grows when the page needs more room.
    void Relayout();

private:
    wxDECLARE_CLASS(dxBasePanel);
};
