#include "resources/Pictures.h"
#include "tests/pages/PageFixture.h"
#include "device/KobliRecord.h"
#include "wizard/PageRow.h"
#include "wizard/PortPanel.h"

#include <wx/bitmap.h>
#include <wx/combobox.h>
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
    wxComboBox* Mode(wxWindow* page) { return Find<wxComboBox>(page, dxPortPanel::ID_MODE); }
    wxComboBox* Type(wxWindow* page) { return Find<wxComboBox>(page, dxPortPanel::ID_TYPE); }
    wxSpinCtrl* Id(wxWindow* page) { return Find<wxSpinCtrl>(page, dxPortPanel::ID_ID); }
    wxSpinCtrl* Net(wxWindow* page) { return Find<wxSpinCtrl>(page, dxPortPanel::ID_ARTNET_UNIVERSE); }

    // The summary line, the port-address line under it and the first field's label:
    // the only static texts that change.
    static wxString Summary(wxWindow* page) { return Texts(page).rbegin()[1]; }
    static wxString PortAddress(wxWindow* page) { return Texts(page).back(); }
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
    EXPECT_EQ(Mode(page)->GetValue(), "Output");
    EXPECT_EQ(Type(page)->GetValue(), "Art-Net");
    EXPECT_EQ(IdLabel(page), "Sub-Net");
    EXPECT_EQ(Id(page)->GetValue(), 0);
    EXPECT_EQ(Net(page)->GetValue(), 0);
    EXPECT_TRUE(Net(page)->IsShown());
    EXPECT_EQ(Summary(page), "Output Art-Net Universe 1 (0-0)");
}

TEST_F(PortPage, ArtNetSplitsTheUniverseIntoSubNetAndNet)
{
    dxPortPanel* page = Make();
    TypeInto(Id(page), "2");
    TypeInto(Net(page), "3");
    EXPECT_EQ(Port1Id(), 35u);
    EXPECT_EQ(Summary(page), "Output Art-Net Universe 36 (2-3)");
    Pick(Mode(page), 1);
    EXPECT_TRUE(m_Kobli->m_Port1Mode.GetValue());
    EXPECT_EQ(Summary(page), "Input Art-Net Universe 36 (2-3)");
    EXPECT_EQ(Port1Id(), 35u);

    TypeInto(Id(page), "15");
    TypeInto(Net(page), "15");
    EXPECT_EQ(Summary(page), "Input Art-Net Universe 256 (F-F)");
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

TEST_F(PortPage, SwitchingTheTypeForcesTheIdIntoItsRange)
{
    const SwitchCase cases[] = {
        {ARTNET, 0, SACN, 1, 1, -1, "ID", "Output sACN Universe 1"},
        {SACN, 1000, ARTNET, 0, 0, 0, "Sub-Net", "Output Art-Net Universe 1 (0-0)"},
        {SHOWNET, 100, ARTNET, 100, 6, 4, "Sub-Net", "Output Art-Net Universe 101 (6-4)"},
        {SACN, 500, SHOWNET, 0, 0, -1, "ID", "Output Strand Shownet Universe 0"},
        {ARTNET, 255, SACN, 255, 255, -1, "ID", "Output sACN Universe 255"},
        {SHOWNET, 127, SACN, 127, 127, -1, "ID", "Output sACN Universe 127"},
        {ARTNET, 200, SHOWNET, 0, 0, -1, "ID", "Output Strand Shownet Universe 0"},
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
        page->Destroy();
    }
}

struct LoadedCase
{
    int type;
    unsigned loaded;
    unsigned shown;
};

// Out-of-range IDs from the node or a file get the protocol's default when shown;
// sACN stops at 63999, the largest universe the standard allows.
TEST_F(PortPage, LoadedIdsOutsideTheRangeGetTheDefault)
{
    const LoadedCase cases[] = {
        {ARTNET, 300, 0}, {ARTNET, 255, 255}, {SACN, 0, 1},      {SACN, 63999, 63999},
        {SACN, 64000, 1}, {SACN, 64999, 1},   {SHOWNET, 128, 0}, {SHOWNET, 127, 127},
    };
    dxPortPanel* page = Make();
    for (const LoadedCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.loaded);
        SetPort1(c.type, c.loaded);
        Reshow(page);
        EXPECT_EQ(Port1Id(), c.shown);
        EXPECT_EQ(Id(page)->GetValue(), int(c.type == ARTNET ? c.shown >> 4 : c.shown));
    }
}

TEST_F(PortPage, ConstructionForcesTheIdBeforeTheFirstShow)
{
    SetPort1(ARTNET, 300);
    new dxPortPanel(Parent(), 0, &m_Kobli->m_Port1Mode, &m_Kobli->m_Port1UniverseType, &m_Kobli->m_Port1UniverseId,
                    wxBitmap(dxPort1PictureXpm()));
    EXPECT_EQ(Port1Id(), 0u);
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

TEST_F(PortPage, TypedValuesOverTheLimitAreUndone)
{
    const int ID = dxPortPanel::ID_ID, NET = dxPortPanel::ID_ARTNET_UNIVERSE;
    const TypedCase cases[] = {
        {ARTNET, 0x23, ID, "16", 0x23, 2},    {ARTNET, 0x23, NET, "16", 0x23, 2}, {ARTNET, 0x23, ID, "15", 0xF3, 15},
        {ARTNET, 0x23, NET, "-1", 0x23, 2},   {SACN, 7, ID, "65000", 7, 7},       {SACN, 7, ID, "64000", 7, 7},
        {SACN, 7, ID, "63999", 63999, 63999}, {SACN, 7, ID, "0", 0, 7},           {SHOWNET, 5, ID, "128", 5, 5},
        {SHOWNET, 5, ID, "127", 127, 127},    {SHOWNET, 5, ID, "12x", 12, 12},
    };
    for (const TypedCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.type << " " << (c.field == ID ? "id " : "net ") << c.typed);
        SetPort1(c.type, c.start);
        dxPortPanel* page = Make();
        wxSpinCtrl* field = Find<wxSpinCtrl>(page, c.field);
        if (c.stored != c.start)
            field->SetValue(c.field == ID ? c.idField : 0);  // the field shows what was typed
        TypeInto(field, c.typed);
        EXPECT_EQ(Port1Id(), c.stored);
        EXPECT_EQ(Id(page)->GetValue(), c.idField);
        page->Destroy();
    }
}

TEST_F(PortPage, ATypedZeroForSacnIsRaisedByTheNextStep)
{
    SetPort1(SACN, 7);
    dxPortPanel* page = Make();
    TypeInto(Id(page), "0");
    EXPECT_EQ(Port1Id(), 0u);
    EXPECT_EQ(Summary(page), "Output sACN Universe 0");
    EXPECT_EQ(Id(page)->GetBackgroundColour(), dxINVALID_COLOUR) << "the model's rule marks it";
    EXPECT_FALSE(Id(page)->GetToolTipText().empty());
    Reshow(page);
    EXPECT_EQ(Port1Id(), 1u);
    EXPECT_EQ(Summary(page), "Output sACN Universe 1");
    EXPECT_TRUE(Id(page)->GetToolTipText().empty());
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
    EXPECT_EQ(Summary(page), "Output Art-Net Universe 40 (2-7)");

    // The same after a restore: the undone text no longer counts.
    TypeInto(Id(page), "16");
    EXPECT_EQ(Port1Id(), 0x27u);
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
    EXPECT_EQ(Summary(port2), "Output Art-Net Universe 5 (0-4)");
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
    EXPECT_EQ(Summary(page), "Output Art-Net Universe 70 (4-5)");
}

// The low nibble of an Art-Net universe ID is the Universe; under the summary the
// universe reads as consoles patch it, with the Net the node does not carry as 0.
TEST_F(PortPage, ArtNetShowsUniverseAndPortAddress)
{
    struct Case
    {
        int type;
        unsigned id;
        const char* line;
    } const cases[] = {
        {ARTNET, 0, "Net 0 \xC2\xB7 Sub-Net 0 \xC2\xB7 Universe 0 = Port-Address 0"},
        {ARTNET, 35, "Net 0 \xC2\xB7 Sub-Net 2 \xC2\xB7 Universe 3 = Port-Address 35"},
        {ARTNET, 255, "Net 0 \xC2\xB7 Sub-Net 15 \xC2\xB7 Universe 15 = Port-Address 255"},
        {SACN, 35, ""},
        {SHOWNET, 35, ""},
    };
    for (const Case& c : cases)
    {
        SetPort1(c.type, c.id);
        dxPortPanel* page = Make();
        EXPECT_EQ(PortAddress(page), wxString::FromUTF8(c.line)) << c.type << "/" << c.id;
        EXPECT_EQ(Texts(page)[4], "Universe") << "the label of the low-nibble field, not \"Net\"";
        page->Destroy();
    }
    dxPortPanel* page = Make();
    SetPort1(ARTNET, 0);
    Reshow(page);
    TypeInto(Id(page), "2");
    TypeInto(Net(page), "3");
    EXPECT_EQ(PortAddress(page), wxString::FromUTF8("Net 0 \xC2\xB7 Sub-Net 2 \xC2\xB7 Universe 3 = Port-Address 35"));
}

}  // namespace
