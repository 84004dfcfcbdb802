// The Save and Load pages inside the main window: passing them does nothing, and a
// loaded file shows on every settings page the next time it is shown.
#include "config/ConfigFile.h"
#include "device/Kobli.h"
#include "tests/support/GuiTest.h"
#include "wizard/BasePanel.h"
#include "wizard/IPPanel.h"
#include "wizard/KobliSetup.h"
#include "wizard/OptionsPanel.h"
#include "wizard/PortPanel.h"
#include "wizard/RemotePanel.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <vector>

namespace {

class MainWindowConfig : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Frame = new dxKobliSetup(nullptr, wxID_ANY, "Kobli Setup");
        m_Frame->Show();
        dxProcessEvents();
    }
    void TearDown() override { m_Frame->Destroy(); }

    static void Press(wxWindow* button)
    {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }
    void Next() { Press(m_Frame->GetNextButton()); }
    void Previous() { Press(m_Frame->GetPreviousButton()); }
    dxBasePanel* Page() const { return m_Frame->GetCurrentPage(); }
    template <class Control> Control* Find(int id) const
    {
        auto* control = dynamic_cast<Control*>(Page()->FindWindow(id));
        EXPECT_NE(control, nullptr) << "no control " << id << " on page " << m_Frame->GetPageIndex();
        return control;
    }
    std::vector<wxString> Texts() const
    {
        std::vector<wxString> texts;
        for (wxWindow* child : Page()->GetChildren())
            if (auto* text = dynamic_cast<wxStaticText*>(child))
                texts.push_back(text->GetLabel());
        return texts;
    }

    // Loads a file on the Load page (after visiting every settings page first, or with
    // the settings pages never shown, so built only now), then walks the settings pages:
    // each shows the file's values, and neither showing nor building a page raises a
    // control event or writes a property.
    void LoadThenWalkTheSettingsPages(bool visitFirst);

    dxKobliSetup* m_Frame = nullptr;
};

TEST_F(MainWindowConfig, NextAndPreviousPassSaveAndLoadWithoutADialog)
{
    const std::vector<wxString> before = [] {
        std::vector<wxString> values;
        for (bxProperty* p : *g_Kobli->GetProperties())
            values.push_back(p->GetValueAsString(0));
        return values;
    }();
    for (int i = 0; i < 3; ++i)
        Next();
    for (int i = 0; i < 3; ++i)
        Previous();
    EXPECT_TRUE(dxDialogs().seen.empty());
    std::vector<wxString> after;
    for (bxProperty* p : *g_Kobli->GetProperties())
        after.push_back(p->GetValueAsString(0));
    EXPECT_EQ(after, before);
}

TEST_F(MainWindowConfig, ALoadedFileShowsOnTheSettingsPagesVisitedBefore)
{
    LoadThenWalkTheSettingsPages(true);
}

TEST_F(MainWindowConfig, ALoadedFileShowsOnSettingsPagesBuiltAfterIt)
{
    LoadThenWalkTheSettingsPages(false);
}

void MainWindowConfig::LoadThenWalkTheSettingsPages(bool visitFirst)
{
    dxTempDir dir;
    {
        dxKobli file;
        file.m_DeviceName.SetValue("Loaded node");
        file.m_IpAddress.SetValue("10.0.0.5");
        file.m_SubnetMask.SetValue("255.0.0.0");
        file.m_RemoteEnabled.SetValue(false);
        file.m_LedAddress.SetValue(37);
        file.m_Port1Mode.SetValue(true);
        file.m_Port1UniverseType.SetValue(1);
        file.m_Port1UniverseId.SetValue(7);
        file.m_Port2UniverseId.SetValue(0x23);
        ASSERT_TRUE(dxSaveConfiguration(file, dir.File("show.kob")).Ok());
    }
    const std::vector<wxString> detectTexts = Texts();

    if (visitFirst)  // so that each settings page shows the old values
        for (int i = 0; i < 7; ++i)
            Next();
    while (m_Frame->GetPageIndex() < 2)
        Next();
    while (m_Frame->GetPageIndex() > 2)
        Previous();
    dxDialogs().paths.push_back(dir.File("show.kob"));
    Press(Find<wxButton>(6000));
    ASSERT_EQ(g_Kobli->m_DeviceName.GetValue(), "Loaded node");

    g_Kobli->ResetChanged();
    int controlEvents = 0;
    const auto count = [&controlEvents](wxCommandEvent& event) {
        ++controlEvents;
        event.Skip();
    };
    for (wxEventType type : std::vector<wxEventType>{wxEVT_TEXT, wxEVT_CHOICE, wxEVT_SPINCTRL, wxEVT_CHECKBOX})
        m_Frame->Bind(wxEventTypeTag<wxCommandEvent>(type), count);

    Next();  // Port 1
    EXPECT_EQ(Find<wxChoice>(dxPortPanel::ID_MODE)->GetStringSelection(), "Input");
    EXPECT_EQ(Find<wxChoice>(dxPortPanel::ID_TYPE)->GetStringSelection(), "sACN");
    EXPECT_EQ(Find<wxSpinCtrl>(dxPortPanel::ID_ID)->GetValue(), 7);
    EXPECT_EQ(Texts().back(), "Input sACN Universe 7");
    Next();  // Port 2
    EXPECT_EQ(Texts().back(), "Output Art-Net Port-Address 35 (Net 0, Sub-Net 2, Universe 3)");
    Next();  // IP settings
    EXPECT_EQ(Find<wxChoice>(dxIPPanel::ID_MODE)->GetStringSelection(), "Static");
    EXPECT_EQ(Find<wxTextCtrl>(dxIPPanel::ID_IP)->GetValue(), "10.0.0.5");
    EXPECT_EQ(Find<wxTextCtrl>(dxIPPanel::ID_MASK)->GetValue(), "255.0.0.0");
    Next();  // Options
    EXPECT_EQ(Find<wxTextCtrl>(dxOptionsPanel::ID_NAME)->GetValue(), "Loaded node");
    EXPECT_EQ(Find<wxChoice>(dxOptionsPanel::ID_LED_MODE)->GetSelection(), 1);
    EXPECT_EQ(Find<wxSpinCtrl>(dxOptionsPanel::ID_LED_ADDRESS)->GetValue(), 37);
    Next();  // Remote control
    EXPECT_FALSE(Find<wxCheckBox>(dxRemotePanel::ID_ENABLE)->GetValue());
    EXPECT_EQ(Texts().back(), "Point your browser to: 10.0.0.5");
    dxProcessEvents();
    EXPECT_EQ(controlEvents, 0);
    for (bxProperty* p : *g_Kobli->GetProperties())
        EXPECT_FALSE(p->IsChanged()) << p->GetName() << " was written by showing its page";

    // The Detect page keeps what it showed: it follows the connection, not the file.
    while (m_Frame->GetPageIndex() > 0)
        Previous();
    EXPECT_EQ(Texts(), detectTexts);
}

}  // namespace
