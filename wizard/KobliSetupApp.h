// The application object: creates and shows the one main window.
#pragma once

#include <wx/app.h>

class dxKobliSetupApp : public wxApp
{
public:
    // `quitWhenShown`: close the window as soon as it shows (--quit-when-shown, for
    // measuring start-up).
    explicit dxKobliSetupApp(bool quitWhenShown = false) : m_QuitWhenShown(quitWhenShown) {}

    // Creates, shows and tops the main window; always true. At the first idle time it
    // closes it (--quit-when-shown) or loads the toolkit's translated texts.
    bool OnInit() override;

private:
    void OnFirstIdle(wxIdleEvent& event);

    bool m_QuitWhenShown;
};
