// Base of every wizard page.
#pragma once

#include <wx/panel.h>

class dxBasePanel : public wxPanel
{
public:
    // A borderless, tab-traversal child panel of parent, named "panel".
    explicit dxBasePanel(wxWindow* parent);

    // Called by the main window just before it shows the page; pages that show
    // values of the device object copy them into their controls here.
    virtual void UpdateControls() {}

protected:
    // Ends every page constructor: lays the page out and hides it.
    void FinishPage(wxSizer* sizer);

private:
    wxDECLARE_CLASS(dxBasePanel);
};
