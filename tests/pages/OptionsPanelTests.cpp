#include "device/KobliRules.h"
#include "tests/pages/PageFixture.h"
#include "wizard/OptionsPanel.h"
#include "wizard/PageRow.h"

#include <wx/choice.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

namespace {

class OptionsPage : public PageTest
{
protected:
    dxOptionsPanel* Make() { return Show(new dxOptionsPanel(Parent())); }
    wxTextCtrl* Name(wxWindow* page) { return Find<wxTextCtrl>(page, dxOptionsPanel::ID_NAME); }
    wxChoice* LedMode(wxWindow* page) { return Find<wxChoice>(page, dxOptionsPanel::ID_LED_MODE); }
    wxSpinCtrl* LedAddress(wxWindow* page) { return Find<wxSpinCtrl>(page, dxOptionsPanel::ID_LED_ADDRESS); }
};

TEST_F(OptionsPage, DefaultsShowNameAndStatusLed)
{
    dxOptionsPanel* page = Make();
    EXPECT_EQ(Name(page)->GetValue(), "My Kobli");
    EXPECT_EQ(LedMode(page)->GetSelection(), 0);
    EXPECT_FALSE(LedAddress(page)->IsEnabled());
    EXPECT_EQ(LedAddress(page)->GetValue(), 1);
    EXPECT_EQ(LedAddress(page)->GetMin(), 0) << "the toolkit never clamps a typed number";
    EXPECT_GT(LedAddress(page)->GetMax(), int(dxLED_FIELD_MAX)) << "any address a node or file holds shows as it is";
    EXPECT_EQ(ShownReasons(page), "");
}

TEST_F(OptionsPage, LedModeChoiceStoresTheFieldOrZero)
{
    dxOptionsPanel* page = Make();
    Pick(LedMode(page), 1);
    EXPECT_EQ(m_Kobli->m_LedAddress.GetValue(), 1u);  // the untouched field's value
    EXPECT_TRUE(LedAddress(page)->IsEnabled());

    TypeInto(LedAddress(page), "37");
    EXPECT_EQ(m_Kobli->m_LedAddress.GetValue(), 37u);

    Pick(LedMode(page), 0);
    EXPECT_EQ(m_Kobli->m_LedAddress.GetValue(), 0u);
    EXPECT_FALSE(LedAddress(page)->IsEnabled());
}

struct AddressCase
{
    const char* typed;
    unsigned stored;  // m_LedAddress afterwards, starting from 37
    bool refused;     // marked, its reason shown, and Program refuses it
};

// Whatever is typed stays in the field; a number the setting can hold is stored even
// when it is no DMX address, one it cannot hold is kept as the field's entry; both
// are marked with the reason in words and refused by Program, never changed.
TEST_F(OptionsPage, TypedLedAddressesStayAsTypedAndAreMarked)
{
    const AddressCase cases[] = {
        {"512", 512, false}, {"513", 513, true}, {"600", 600, true}, {"70000", 37, true}, {"12abc", 12, false},
        {" +40", 40, false}, {"0", 37, true},    {"", 37, true},     {"-3", 37, true},
    };
    for (const AddressCase& c : cases)
    {
        SCOPED_TRACE(c.typed);
        m_Kobli->m_LedAddress.SetValue(37);
        dxOptionsPanel* page = Make();
        TypeInto(LedAddress(page), c.typed);
        EXPECT_EQ(m_Kobli->m_LedAddress.GetValue(), c.stored);
        EXPECT_EQ(LedAddress(page)->GetBackgroundColour() == dxINVALID_COLOUR, c.refused);
        EXPECT_EQ(ShownReasons(page).StartsWith("Not programmable: "), c.refused) << ShownReasons(page);
        EXPECT_EQ(m_Kobli->IsProgrammable(), !c.refused);
        if (c.refused)
        {
            EXPECT_TRUE(m_Kobli->HoldsUserSettings());
        }
        Reshow(page);  // leaving and coming back changes nothing
        EXPECT_EQ(m_Kobli->m_LedAddress.GetValue(), c.stored);
        EXPECT_EQ(m_Kobli->IsProgrammable(), !c.refused);
        page->Destroy();
    }
}

TEST_F(OptionsPage, TheNameFieldStopsAtSixteenCharacters)
{
    // Typed for real: the field takes no more than the node keeps, so nothing typed
    // is dropped silently later.
    dxOptionsPanel* page = Make();
    ASSERT_TRUE(TypeKeys(Name(page), "Twenty characters!!!", [&] {
        return m_Kobli->m_DeviceName.GetValue() == "Twenty character";
    })) << m_Kobli->m_DeviceName.GetValue();
    EXPECT_EQ(Name(page)->GetValue(), "Twenty character");
    EXPECT_EQ(m_Kobli->m_DeviceName.GetValue(), "Twenty character");
}

TEST_F(OptionsPage, AnAddressSetElsewhereSelectsTheRgbLed)
{
    dxOptionsPanel* page = Make();
    m_Kobli->m_LedAddress.SetValue(37);  // as a file load or node read does
    m_Kobli->m_DeviceName.SetValue("Stage left");
    m_Kobli->ResetChanged();
    dxEventCounter events(page);
    Reshow(page);
    EXPECT_EQ(events.Total(), 0);
    EXPECT_FALSE(m_Kobli->ResetChanged());
    EXPECT_EQ(Name(page)->GetValue(), "Stage left");
    EXPECT_EQ(LedMode(page)->GetSelection(), 1);
    EXPECT_TRUE(LedAddress(page)->IsEnabled());
    EXPECT_EQ(LedAddress(page)->GetValue(), 37);
}

// Real keystrokes: 6, 0, 0 is 600, not 60, also after the field loses the focus;
// 600 is marked with its reason in words, and a valid address clears both.
TEST_F(OptionsPage, TypingIntoTheAddressField)
{
    m_Kobli->m_LedAddress.SetValue(37);
    dxOptionsPanel* page = Make();
    wxSpinCtrl* spin = LedAddress(page);
    ASSERT_TRUE(TypeKeys(spin, "600", [this] { return m_Kobli->m_LedAddress.GetValue() == 600; }));
    Name(page)->SetFocus();
    ASSERT_TRUE(dxWaitUntil([page, this] { return wxWindow::FindFocus() == Name(page); }));
    dxProcessEvents();
    EXPECT_EQ(spin->GetTextValue(), "600");
    EXPECT_EQ(m_Kobli->m_LedAddress.GetValue(), 600u);
    EXPECT_TRUE(ShownReasons(page).Contains("600")) << ShownReasons(page);
    // Program's refusal names it: the model's rules see the number typed.
    ASSERT_EQ(m_Kobli->Validate().size(), 1u);
    EXPECT_EQ(m_Kobli->Validate()[0].field, dxKobliField::LedAddress);
    ASSERT_FALSE(m_Kobli->IsProgrammable());

    ASSERT_TRUE(TypeKeys(spin, "512", [this] { return m_Kobli->m_LedAddress.GetValue() == 512; }));
    EXPECT_EQ(ShownReasons(page), "");
    EXPECT_NE(spin->GetBackgroundColour(), dxINVALID_COLOUR);
}

// A name the node cannot store is marked while it is typed, with the reason in words.
TEST_F(OptionsPage, ANameTheNodeCannotStoreIsMarkedWhenTyped)
{
    dxOptionsPanel* page = Make();
    Name(page)->SetValue(wxString::FromUTF8("Stage \xCE\xA9"));  // raises the text event typing raises
    EXPECT_EQ(Name(page)->GetBackgroundColour(), dxINVALID_COLOUR);
    EXPECT_TRUE(ShownReasons(page).Contains(wxString::FromUTF8("\xCE\xA9"))) << ShownReasons(page);
    ASSERT_TRUE(TypeKeys(Name(page), "Stage", [this] { return m_Kobli->m_DeviceName.GetValue() == "Stage"; }));
    EXPECT_EQ(ShownReasons(page), "");
}

// A 17th character typed is refused with a word under the field, as the command line
// refuses a longer name; the next edit takes the word away. The field has room for a
// whole name of wide letters at any text size.
TEST_F(OptionsPage, TheSeventeenthCharacterIsRefusedAloud)
{
    m_Kobli->m_DeviceName.SetValue("Sixteen chars ok");
    dxOptionsPanel* page = Make();
    wxTextCtrl* name = Name(page);
    EXPECT_GE(name->GetSize().x, name->GetTextExtent(wxString('W', 16)).x) << "the field shows part of a name";
    name->SetFocus();
    ASSERT_TRUE(dxWaitUntil([name] { return wxWindow::FindFocus() == name; }));
    name->SetInsertionPointEnd();
    wxUIActionSimulator().Char('x');
    ASSERT_TRUE(dxWaitUntil([page] { return !ShownReasons(page).empty(); })) << "refused without a word";
    EXPECT_EQ(m_Kobli->m_DeviceName.GetValue(), "Sixteen chars ok");
    EXPECT_TRUE(ShownReasons(page).Contains("at most 16 characters")) << ShownReasons(page);
    wxUIActionSimulator().Char(WXK_BACK);
    ASSERT_TRUE(dxWaitUntil([this] { return m_Kobli->m_DeviceName.GetValue() == "Sixteen chars o"; }));
    EXPECT_EQ(ShownReasons(page), "");
}

// One keystroke in the name field is one edit.
TEST_F(OptionsPage, OneKeystrokeIsOneEvent)
{
    dxOptionsPanel* page = Make();
    m_Kobli->ResetChanged();
    dxEventCounter events(page);
    wxTextCtrl* name = Name(page);
    name->SetFocus();
    ASSERT_TRUE(dxWaitUntil([name] { return wxWindow::FindFocus() == name; }));
    name->SetInsertionPointEnd();
    wxUIActionSimulator().Char('z');
    ASSERT_TRUE(dxWaitUntil([this] { return m_Kobli->m_DeviceName.GetValue() == "My Kobliz"; }));
    EXPECT_EQ(events.Count(wxEVT_TEXT), 1);
    EXPECT_TRUE(m_Kobli->m_DeviceName.IsChanged());
}

// An address from a node or file that is not a DMX address is shown as it is and
// marked, never shown as another value.
TEST_F(OptionsPage, AnOutOfRangeLedAddressIsShownAsItIsAndMarked)
{
    m_Kobli->m_LedAddress.SetValue(600);
    dxOptionsPanel* page = Make();
    EXPECT_EQ(LedAddress(page)->GetValue(), 600);
    EXPECT_EQ(LedAddress(page)->GetBackgroundColour(), dxINVALID_COLOUR);
    EXPECT_TRUE(LedAddress(page)->GetToolTipText().Contains("600")) << LedAddress(page)->GetToolTipText();
    EXPECT_EQ(m_Kobli->m_LedAddress.GetValue(), 600u) << "showing the page changes nothing";

    EXPECT_TRUE(ShownReasons(page).Contains("600")) << "the reason in words, not only a tool tip";

    TypeInto(LedAddress(page), "42");
    EXPECT_EQ(m_Kobli->m_LedAddress.GetValue(), 42u);
    EXPECT_TRUE(LedAddress(page)->GetToolTipText().empty());
    EXPECT_EQ(ShownReasons(page), "");
}

}  // namespace
