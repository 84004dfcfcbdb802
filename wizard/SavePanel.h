// Wizard page: "Save my Kobli's configuration?". Its button writes the device object
// to a ".kob" file chosen in a file dialog.
#pragma once

#include "wizard/BasePanel.h"

class wxStaticText;

class dxSavePanel : public dxBasePanel
{
public:
    enum
    {
        ID_SAVE = 6000,  // button "Save to file"
    };

    explicit dxSavePanel(wxWindow* parent);

    // The line under the button that says what the last save did ("Saved to FILE"), empty
    // before the first; the page owns it.
    wxStaticText* GetResultText() const { return m_ResultText; }

    // Writes g_Kobli to `path` (".kob" appended unless it ends in exactly ".kob").
    // An existing file is replaced only by a completely written new one. On failure
    // shows a message naming the file and returns false.
    bool SaveConfiguration(const wxString& path);
    // The save flow: trace line "Save", file dialog, the question before replacing a
    // file, SaveConfiguration. True only when the settings were saved; false when the
    // user cancelled or the save failed (its message shown).
    bool AskAndSave();

private:
    void OnSave(wxCommandEvent& event);

    wxStaticText* m_ResultText = nullptr;

    wxDECLARE_CLASS(dxSavePanel);
    wxDECLARE_EVENT_TABLE();
};
