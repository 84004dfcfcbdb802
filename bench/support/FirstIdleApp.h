// The start-up baselines' application: shows the frame that MakeFrame() builds, at the
// main window's size and style, and closes it at the first idle moment after it has
// been shown, as kobli-setup --quit-when-shown does. (The frame starts at the main
// window's smallest size; the main window grows from there only when its content needs.)
#pragma once

#include <wx/app.h>
#include <wx/frame.h>

class dxFirstIdleApp : public wxApp
{
public:
    bool OnInit() override
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Kobli Setup by Tarvo lighting", wxDefaultPosition,
                                  wxSize(600, 390), wxDEFAULT_FRAME_STYLE | wxCLIP_CHILDREN);
        Fill(frame);
        SetTopWindow(frame);
        frame->Show();
        Bind(wxEVT_IDLE, &dxFirstIdleApp::OnFirstIdle, this);
        return true;
    }

protected:
    // Adds the frame's contents; the frame owns what it is given.
    virtual void Fill(wxFrame* frame) = 0;

private:
    void OnFirstIdle(wxIdleEvent& event)
    {
        Unbind(wxEVT_IDLE, &dxFirstIdleApp::OnFirstIdle, this);
        GetTopWindow()->Close();
        event.Skip();
    }
};
