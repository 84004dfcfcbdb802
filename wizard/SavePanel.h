// Wizard page: "Save my Kobli's configuration?". Its button writes the device object
// to a ".kob" file chosen in a file dialog.
#pragma once

#include "wizard/BasePanel.h"

class dxSavePanel : public dxBasePanel
{
public:
    enum
    {
        ID_SAVE = 6000,  // button "Save to file"
    };

    explicit dxSavePanel(wxWindow* parent);

    // Writes g_Kobli to `path` (".kob" appended unless it ends in exactly ".kob").
    // An existing file is replaced only by a completely written new one. On failure
    // shows a message naming the file and returns false.
    bool SaveConfiguration(const wxString& path);

private:
    // The save flow: trace line "Save", file dialog, SaveConfiguration.
    void OnSave(wxCommandEvent& event);

    wxDECLARE_CLASS(dxSavePanel);
    wxDECLARE_EVENT_TABLE();
};
