#include "resources/Pictures.h"
#include "tests/pages/PageFixture.h"
#include "device/KobliRecord.h"
#include "wizard/PageRow.h"
#include "wizard/PortPanel.h"

#include <wx/bitmap.h>
#include <wx/choice.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

namespace {

enum
{
    ARTNET = dxUNIVERSE_ARTNET,
    SACN = dxUNIVERSE_SACN,
    SHOWNET = dxUNIVERSE_SHOWNET,
};

class PortPage : public PageTest
{
protected:
    dxPortPanel* Make(int port = 0)
    {
        if (port == 0)
            return Show(new dxPortPanel(Parent(), 0, &m_Kobli->m_Port1Mode, &m_Kobli->m_Port1UniverseType,
                                        &m_Kobli->m_Port1UniverseId, wxBitmap(dxPort1PictureXpm())));
        return Show(new dxPortPanel(Parent(), 1, &m_Kobli->m_Port2Mode, &m_Kobli->m_Port2UniverseType,
                                    &m_Kobli->m_Port2UniverseId, wxBitmap(dxPort2PictureXpm())));
    }
    wxChoice* Mode(wxWindow* page) { return Find<wxChoice>(page, dxPortPanel::ID_MODE); }
    wxChoice* Type(wxWindow* page) { return Find<wxChoice>(page, dxPortPanel::ID_TYPE); }
    wxSpinCtrl* Id(wxWindow* page) { return Find<wxSpinCtrl>(page, dxPortPanel::ID_ID); }
    wxSpinCtrl* Net(wxWindow* page) { return Find<wxSpinCtrl>(page, dxPortPanel::ID_ARTNET_UNIVERSE); }

    // The summary line, the port-address line under it and the first field's label:
    // the only static texts that change.
    static wxString Summary(wxWindow* page) { return Texts(page).back(); }
    static wxString IdLabel(wxWindow* page) { return Texts(page)[3]; }
    static std::vector<wxString> Texts(wxWindow* page)
    {
        std::vector<wxString> texts;
        for (wxWindow* child : page->GetChildren())
            if (auto* text = dynamic_cast<wxStaticText*>(child))
                texts.push_back(text->GetLabel());
        return texts;
    }
    void SetPort1(int type, unsigned id)
    {
        m_Kobli->m_Port1UniverseType.SetValue(type);
        m_Kobli->m_Port1UniverseId.SetValue(id);
    }
    unsigned Port1Id() const { return m_Kobli->m_Port1UniverseId.GetValue(); }
};

TEST_F(PortPage, DefaultsShowArtNetUniverseOne)
{
    dxPortPanel* page = Make();
    EXPECT_EQ(Texts(page)[0], "Port 1 Settings");
    EXPECT_EQ(Mode(page)->GetStringSelection(), "Output");
    EXPECT_EQ(Type(page)->GetStringSelection(), "Art-Net");
    EXPECT_EQ(IdLabel(page), "Sub-Net");
    EXPECT_EQ(Id(page)->GetValue(), 0);
    EXPECT_EQ(Net(page)->GetValue(), 0);
    EXPECT_TRUE(Net(page)->IsShown());
    EXPECT_EQ(Summary(page), "Output Art-Net Port-Address 0 (Net 0, Sub-Net 0, Universe 0)");
}

TEST_F(PortPage, ArtNetSplitsTheUniverseIntoSubNetAndNet)
{
    dxPortPanel* page = Make();
    TypeInto(Id(page), "2");
    TypeInto(Net(page), "3");
    EXPECT_EQ(Port1Id(), 35u);
    EXPECT_EQ(Summary(page), "Output Art-Net Port-Address 35 (Net 0, Sub-Net 2, Universe 3)");
    Pick(Mode(page), 1);
    EXPECT_TRUE(m_Kobli->m_Port1Mode.GetValue());
    EXPECT_EQ(Summary(page), "Input Art-Net Port-Address 35 (Net 0, Sub-Net 2, Universe 3)");
    EXPECT_EQ(Port1Id(), 35u);

    TypeInto(Id(page), "15");
    TypeInto(Net(page), "15");
    EXPECT_EQ(Summary(page), "Input Art-Net Port-Address 255 (Net 0, Sub-Net 15, Universe 15)");
}

struct SwitchCase
{
    int fromType;
    unsigned fromId;
    int toType;
    unsigned id;  // stored afterwards
    int idField;
    int netField;  // -1: the Net row is hidden
    const char* idLabel;
    const char* summary;
};

// Switching the protocol keeps the ID: one the new protocol cannot carry is shown as
// it is and marked, never replaced by another number.
TEST_F(PortPage, SwitchingTheTypeKeepsTheIdAndMarksItWhenOutOfRange)
{
    const SwitchCase cases[] = {
        {ARTNET, 0, SACN, 0, 0, -1, "ID", "Output sACN Universe 0"},
        {SACN, 1000, ARTNET, 1000, 62, 8, "Sub-Net",
         "Output Art-Net Port-Address 1000 (Net 3, Sub-Net 14, Universe 8)"},
        {SHOWNET, 100, ARTNET, 100, 6, 4, "Sub-Net", "Output Art-Net Port-Address 100 (Net 0, Sub-Net 6, Universe 4)"},
        {SACN, 500, SHOWNET, 500, 500, -1, "ID", "Output Strand Shownet Universe 500"},
        {ARTNET, 255, SACN, 255, 255, -1, "ID", "Output sACN Universe 255"},
        {SHOWNET, 127, SACN, 127, 127, -1, "ID", "Output sACN Universe 127"},
        {ARTNET, 200, SHOWNET, 200, 200, -1, "ID", "Output Strand Shownet Universe 200"},
    };
    for (const SwitchCase& c : cases)
    {
        SCOPED_TRACE(c.summary);
        SetPort1(c.fromType, c.fromId);
        dxPortPanel* page = Make();
        Pick(Type(page), c.toType);
        EXPECT_EQ(m_Kobli->m_Port1UniverseType.GetValue(), c.toType);
        EXPECT_EQ(Port1Id(), c.id);
        EXPECT_EQ(Id(page)->GetValue(), c.idField);
        EXPECT_EQ(Net(page)->IsShown(), c.netField >= 0);
        if (c.netField >= 0)
        {
            EXPECT_EQ(Net(page)->GetValue(), c.netField);
        }
        EXPECT_EQ(IdLabel(page), c.idLabel);
        EXPECT_EQ(Summary(page), c.summary);
        const bool valid = dxCheckUniverse(c.toType, c.id).IsValid();
        EXPECT_EQ(ShownReasons(page).empty(), valid) << ShownReasons(page);
        EXPECT_EQ(Id(page)->GetBackgroundColour() == dxINVALID_COLOUR, !valid);
        page->Destroy();
    }
}

struct LoadedCase
{
    int type;
    unsigned loaded;
};

// IDs from the node or a file outside the protocol's range are shown as they are and
// marked; showing the page stores nothing.
TEST_F(PortPage, LoadedIdsOutsideTheRangeAreShownAndMarked)
{
    const LoadedCase cases[] = {
        {ARTNET, 300}, {ARTNET, 255}, {SACN, 0},      {SACN, 63999},
        {SACN, 64000}, {SACN, 64999}, {SHOWNET, 128}, {SHOWNET, 127},
    };
    dxPortPanel* page = Make();
    for (const LoadedCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.loaded);
        SetPort1(c.type, c.loaded);
        Reshow(page);
        EXPECT_EQ(Port1Id(), c.loaded);
        EXPECT_EQ(Id(page)->GetValue(), int(c.type == ARTNET ? c.loaded >> 4 : c.loaded));
        EXPECT_EQ(ShownReasons(page).empty(), dxCheckUniverse(c.type, c.loaded).IsValid());
    }
}

TEST_F(PortPage, ConstructionChangesNoId)
{
    SetPort1(ARTNET, 300);
    new dxPortPanel(Parent(), 0, &m_Kobli->m_Port1Mode, &m_Kobli->m_Port1UniverseType, &m_Kobli->m_Port1UniverseId,
                    wxBitmap(dxPort1PictureXpm()));
    EXPECT_EQ(Port1Id(), 300u);
}

struct TypedCase
{
    int type;
    unsigned start;
    int field;  // dxPortPanel::ID_ID or ID_ARTNET_UNIVERSE
    const char* typed;
    unsigned stored;
    int idField;  // what the first field shows afterwards
};

// A typed number stays in its field: one the setting can hold is stored (64000 for
// sACN too), one it cannot (an Art-Net universe of 16 within its sub-net, a negative
// number) is kept as the field's entry and the value stays; both are marked with the
// reason in words and refused by the model, until a valid number is typed.
TEST_F(PortPage, TypedValuesStayAsTypedAndAreMarked)
{
    const int ID = dxPortPanel::ID_ID, NET = dxPortPanel::ID_ARTNET_UNIVERSE;
    const TypedCase cases[] = {
        {ARTNET, 0x23, ID, "16", 0x23, 2},    {ARTNET, 0x23, NET, "16", 0x23, 2}, {ARTNET, 0x23, ID, "15", 0xF3, 15},
        {ARTNET, 0x23, NET, "-1", 0x23, 2},   {SACN, 7, ID, "65000", 65000, 7},   {SACN, 7, ID, "64000", 64000, 7},
        {SACN, 7, ID, "63999", 63999, 63999}, {SACN, 7, ID, "0", 0, 7},           {SHOWNET, 5, ID, "128", 128, 5},
        {SHOWNET, 5, ID, "127", 127, 127},    {SHOWNET, 5, ID, "12x", 12, 12},    {SACN, 7, ID, "70000", 7, 7},
    };
    for (const TypedCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.type << " " << (c.field == ID ? "id " : "net ") << c.typed);
        SetPort1(c.type, c.start);
        dxPortPanel* page = Make();
        wxSpinCtrl* field = Find<wxSpinCtrl>(page, c.field);
        field->SetValue(dxTypedNumber(c.typed) < 0 ? 0
                                                   : int(dxTypedNumber(c.typed)));  // the field shows what was typed
        TypeInto(field, c.typed);
        EXPECT_EQ(Port1Id(), c.stored);
        const bool refused = !m_Kobli->CheckField(dxKobliField::Port1Universe).IsValid();
        const bool expectRefused = c.stored == c.start || !dxCheckUniverse(c.type, c.stored).IsValid();
        EXPECT_EQ(refused, expectRefused);
        EXPECT_EQ(ShownReasons(page).StartsWith("Not programmable: "), refused) << ShownReasons(page);
        EXPECT_EQ(m_Kobli->IsProgrammable(), !refused);
        Reshow(page);  // leaving and coming back changes nothing
        EXPECT_EQ(Port1Id(), c.stored);
        EXPECT_EQ(m_Kobli->IsProgrammable(), !refused);
        page->Destroy();
    }
}

// sACN 0 stays 0 and stays refused after the page is left and shown again.
TEST_F(PortPage, ATypedZeroForSacnStaysMarked)
{
    SetPort1(SACN, 7);
    dxPortPanel* page = Make();
    TypeInto(Id(page), "0");
    EXPECT_EQ(Port1Id(), 0u);
    EXPECT_EQ(Summary(page), "Output sACN Universe 0");
    EXPECT_EQ(Id(page)->GetBackgroundColour(), dxINVALID_COLOUR) << "the model's rule marks it";
    Reshow(page);
    EXPECT_EQ(Port1Id(), 0u);
    EXPECT_EQ(Summary(page), "Output sACN Universe 0");
    EXPECT_TRUE(ShownReasons(page).Contains("sACN")) << ShownReasons(page);
    ASSERT_FALSE(m_Kobli->IsProgrammable());
    EXPECT_EQ(m_Kobli->Validate()[0].field, dxKobliField::Port1Universe);
}

// Real keys: 6, 4, 0, 0, 0 for sACN is 64000 and stays so when the field loses the
// focus; 1, 6 into the Art-Net universe stays 16 instead of becoming 1.
TEST_F(PortPage, TypedDigitsAreNeverCutOrClamped)
{
    SetPort1(SACN, 7);
    dxPortPanel* page = Make();
    ASSERT_TRUE(TypeKeys(Id(page), "64000", [this] { return Port1Id() == 64000; }));
    Pick(Mode(page), 0);
    Mode(page)->SetFocus();
    ASSERT_TRUE(dxWaitUntil([page, this] { return wxWindow::FindFocus() == Mode(page); }));
    dxProcessEvents();
    EXPECT_EQ(Id(page)->GetTextValue(), "64000");
    EXPECT_EQ(Port1Id(), 64000u);
    EXPECT_FALSE(m_Kobli->IsProgrammable());

    SetPort1(ARTNET, 0x23);
    Reshow(page);
    Pick(Type(page), ARTNET);
    ASSERT_TRUE(TypeKeys(Net(page), "16", [page, this] { return Net(page)->GetTextValue() == "16"; }));
    Mode(page)->SetFocus();
    ASSERT_TRUE(dxWaitUntil([page, this] { return wxWindow::FindFocus() == Mode(page); }));
    dxProcessEvents();
    EXPECT_EQ(Net(page)->GetTextValue(), "16");
    EXPECT_NE(Port1Id(), 0x31u) << "16 never becomes sub-net 1, universe 1";
    EXPECT_TRUE(ShownReasons(page).Contains("16")) << ShownReasons(page);
    EXPECT_FALSE(m_Kobli->IsProgrammable());
}

// A field set by the program counts as what it shows: typing into the other field
// combines with it, not with an older text typed before.
TEST_F(PortPage, TypingCombinesWithWhatTheOtherFieldShows)
{
    dxPortPanel* page = Make();
    TypeInto(Id(page), "9");  // the user typed a sub-net earlier ...
    SetPort1(ARTNET, 0x25);   // ... then a file was loaded
    Reshow(page);
    ASSERT_EQ(Id(page)->GetValue(), 2);
    TypeInto(Net(page), "7");
    EXPECT_EQ(Port1Id(), 0x27u);
    EXPECT_EQ(Summary(page), "Output Art-Net Port-Address 39 (Net 0, Sub-Net 2, Universe 7)");

    // A refused sub-net keeps the value; the next valid pair is stored.
    TypeInto(Id(page), "16");
    EXPECT_EQ(Port1Id(), 0x27u);
    TypeInto(Id(page), "2");
    TypeInto(Net(page), "8");
    EXPECT_EQ(Port1Id(), 0x28u);
}

TEST_F(PortPage, TheTwoPortsAreIndependent)
{
    dxPortPanel* port1 = Make(0);
    dxPortPanel* port2 = Make(1);
    EXPECT_EQ(Texts(port2)[0], "Port 2 Settings");
    Pick(Mode(port1), 1);
    Pick(Type(port1), SACN);
    TypeInto(Id(port1), "7");
    EXPECT_TRUE(m_Kobli->m_Port1Mode.GetValue());
    EXPECT_EQ(m_Kobli->m_Port1UniverseType.GetValue(), SACN);
    EXPECT_EQ(Port1Id(), 7u);
    EXPECT_FALSE(m_Kobli->m_Port2Mode.GetValue());
    EXPECT_EQ(m_Kobli->m_Port2UniverseType.GetValue(), ARTNET);
    EXPECT_EQ(m_Kobli->m_Port2UniverseId.GetValue(), 0u);

    TypeInto(Net(port2), "4");
    EXPECT_EQ(m_Kobli->m_Port2UniverseId.GetValue(), 4u);
    EXPECT_EQ(Port1Id(), 7u);
    EXPECT_EQ(Summary(port2), "Output Art-Net Port-Address 4 (Net 0, Sub-Net 0, Universe 4)");
}

TEST_F(PortPage, ShowingThePageRaisesNoEventsAndKeepsValidValues)
{
    SetPort1(SACN, 4000);
    m_Kobli->m_Port1Mode.SetValue(true);
    dxPortPanel* page = Make();
    m_Kobli->ResetChanged();
    dxEventCounter events(page);
    Reshow(page);
    EXPECT_EQ(events.Total(), 0);
    EXPECT_FALSE(m_Kobli->ResetChanged());
    EXPECT_EQ(Summary(page), "Input sACN Universe 4000");
}

// Real input: keys typed into the Net field and an arrow step on the Sub-Net field.
TEST_F(PortPage, TypingAndSteppingWithTheKeyboard)
{
    dxPortPanel* page = Make();
    ASSERT_TRUE(TypeKeys(Net(page), "5", [this] { return Port1Id() == 5; }));
    wxSpinCtrl* subNet = Id(page);
    ASSERT_TRUE(TypeKeys(subNet, "3", [this] { return Port1Id() == 0x35; }));
    wxUIActionSimulator().Char(WXK_UP);
    ASSERT_TRUE(dxWaitUntil([this] { return Port1Id() == 0x45; }));
    EXPECT_EQ(Summary(page), "Output Art-Net Port-Address 69 (Net 0, Sub-Net 4, Universe 5)");
}

// One numbering on the summary line, as a console patches Art-Net: the Port-Address
// and its Net, Sub-Net and Universe, all counted from 0. While a field holds a number
// the setting cannot take, the line describes no older value, and of the two Art-Net
// fields only the one out of range is marked.
TEST_F(PortPage, TheSummaryAgreesWithTheFields)
{
    struct Case
    {
        int type;
        unsigned id;
        const char* line;
    } const cases[] = {
        {ARTNET, 0, "Output Art-Net Port-Address 0 (Net 0, Sub-Net 0, Universe 0)"},
        {ARTNET, 35, "Output Art-Net Port-Address 35 (Net 0, Sub-Net 2, Universe 3)"},
        {ARTNET, 255, "Output Art-Net Port-Address 255 (Net 0, Sub-Net 15, Universe 15)"},
        {SACN, 35, "Output sACN Universe 35"},
        {SHOWNET, 35, "Output Strand Shownet Universe 35"},
    };
    for (const Case& c : cases)
    {
        SetPort1(c.type, c.id);
        dxPortPanel* page = Make();
        EXPECT_EQ(Summary(page), c.line) << c.type << "/" << c.id;
        EXPECT_EQ(Texts(page)[4], "Universe") << "the label of the low-nibble field, not \"Net\"";
        page->Destroy();
    }
    dxPortPanel* page = Make();
    SetPort1(ARTNET, 0);
    Reshow(page);
    TypeInto(Id(page), "2");
    TypeInto(Net(page), "6");
    EXPECT_EQ(Summary(page), "Output Art-Net Port-Address 38 (Net 0, Sub-Net 2, Universe 6)");
    TypeInto(Net(page), "600");
    EXPECT_EQ(Summary(page), "") << "the line described the first keystroke";
    EXPECT_EQ(Net(page)->GetBackgroundColour(), dxINVALID_COLOUR);
    EXPECT_NE(Id(page)->GetBackgroundColour(), dxINVALID_COLOUR) << "the valid Sub-Net is marked too";
    TypeInto(Net(page), "7");
    EXPECT_EQ(Summary(page), "Output Art-Net Port-Address 39 (Net 0, Sub-Net 2, Universe 7)");
    EXPECT_NE(Net(page)->GetBackgroundColour(), dxINVALID_COLOUR);
}

}  // namespace
