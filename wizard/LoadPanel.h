// Wizard page: "Load my Kobli's configuration?". Its button reads a ".kob" file chosen
// in a file dialog into the device object.
#pragma once

#include "wizard/BasePanel.h"

class wxStaticText;

class dxLoadPanel : public dxBasePanel
{
public:
    enum
    {
        ID_LOAD = 6000,  // button "Load from file"
    };

    explicit dxLoadPanel(wxWindow* parent);

    // The line under the button that says what the last load did ("Loaded FILE to FILE"), empty
    // before the first; the page owns it.
    wxStaticText* GetResultText() const { return m_ResultText; }

    // Reads the file at `path` into g_Kobli. When the file cannot be used (missing, not
    // XML, not a Kobli configuration, wrong version, no Kobli settings) nothing changes,
    // a message says why (the file's own message, naming the file) and the result is
    // false.
    bool LoadConfiguration(const wxString& path);

private:
    // The load flow: trace line "Load", file dialog, LoadConfiguration.
    void OnLoad(wxCommandEvent& event);

    wxStaticText* m_ResultText = nullptr;

    wxDECLARE_CLASS(dxLoadPanel);
    wxDECLARE_EVENT_TABLE();
};
