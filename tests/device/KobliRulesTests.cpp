// The device model's rules: what makes each setting programmable, and which texts a
// configuration file may hold for it.
#include "device/Kobli.h"
#include "device/KobliRules.h"
#include "tests/support/GuiTest.h"

#include <gtest/gtest.h>

namespace {

TEST(KobliRules, DottedQuadTable)
{
    struct Case
    {
        const char* text;
        bool ok;
        std::uint32_t value;
    } const cases[] = {
        {"192.168.1.20", true, 0xC0A80114},
        {"0.0.0.0", true, 0},
        {"255.255.255.255", true, 0xFFFFFFFF},
        {"010.1.1.1", true, 0x0A010101},
        {"192.168.1.300", false, 0},  // was programmed as .44
        {"10.0.0.255", true, 0x0A0000FF},
        {"10.0.0.256", false, 0},  // one past the octet's limit would be programmed as 10.0.1.0
        {"255.0.0.0", true, 0xFF000000},
        {"256.0.0.0", false, 0},
        {"10.0.0", false, 0},  // was programmed as 0.10.0.0
        {"", false, 0},        // was programmed as 0.0.0.0
        {"1.2.3.4.5", false, 0},
        {"1..3.4", false, 0},
        {".1.2.3", false, 0},
        {"1.2.3.", false, 0},
        {" 1.2.3.4", false, 0},
        {"1.2.3.4 ", false, 0},
        {"1.2.3.-4", false, 0},
        {"1.2.3.0004", false, 0},
        {"a.b.c.d", false, 0},
    };
    for (const Case& c : cases)
    {
        std::uint32_t value = 0;
        wxString why;
        EXPECT_EQ(dxParseDottedQuad(c.text, &value, &why), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(value, c.value) << c.text;
        else
            EXPECT_FALSE(why.empty()) << c.text << ": the field's tool tip needs a reason";
    }
}

TEST(KobliRules, MasksAndDynamicAddresses)
{
    EXPECT_TRUE(dxIsContiguousMask(0xFFFFFF00));
    EXPECT_TRUE(dxIsContiguousMask(0xFFFFFFFF));
    EXPECT_TRUE(dxIsContiguousMask(0));
    EXPECT_FALSE(dxIsContiguousMask(0xFF00FF00));
    EXPECT_FALSE(dxIsContiguousMask(0x00FFFFFF));

    // Masks have been contiguous since classless addressing: a gappy one is refused
    // with the reason, and so is a malformed one.
    EXPECT_EQ(dxCheckMask("255.0.255.0", false).level, dxFieldCheck::Invalid);
    EXPECT_TRUE(dxCheckMask("255.0.255.0", false).why.Contains("CIDR"));
    EXPECT_EQ(dxCheckMask("255.255.255.0", false).level, dxFieldCheck::Valid);
    EXPECT_EQ(dxCheckMask("", false).level, dxFieldCheck::Invalid);
    // A static address needs both values: neither may be 0.0.0.0 beside the other.
    EXPECT_EQ(dxCheckMask("0.0.0.0", false).level, dxFieldCheck::Invalid);
    EXPECT_EQ(dxCheckAddress("0.0.0.0", false).level, dxFieldCheck::Invalid);
    EXPECT_EQ(dxCheckAddress("0.0.0.1", false).level, dxFieldCheck::Valid);
    // Dynamic: both "0.0.0.0"; nothing to check.
    EXPECT_TRUE(dxIsDynamicAddress("0.0.0.0", "0.0.0.0"));
    EXPECT_FALSE(dxIsDynamicAddress("0.0.0.0", "255.0.0.0"));
    EXPECT_EQ(dxCheckAddress("0.0.0.0", true).level, dxFieldCheck::Valid);
}

// The address table: each row refuses its field of a static pair; the settings'
// checks (what pages mark, Program and the command line refuse) apply it.
TEST(KobliRules, UnusableStaticAddressesTable)
{
    struct Case
    {
        const char* ip;
        const char* mask;
        bool ipOk;
        bool maskOk;
    } const cases[] = {
        {"10.0.0.5", "255.0.0.0", true, true},
        {"10.0.0.0", "255.0.0.0", false, true},
        {"10.255.255.255", "255.0.0.0", false, true},
        {"10.0.0.255", "255.0.0.0", true, true},
        {"0.0.0.0", "255.0.0.0", false, true},
        {"255.255.255.255", "255.0.0.0", false, true},
        {"127.0.0.1", "255.0.0.0", false, true},
        {"224.0.0.1", "255.255.255.0", false, true},
        {"239.255.255.1", "255.255.255.0", false, true},
        {"240.0.0.1", "255.255.255.0", true, true},
        {"10.0.0.5", "0.0.0.0", true, false},
        {"10.0.0.5", "255.255.255.255", true, false},
        {"10.0.0.0", "255.255.255.254", true, true},  // a /31 has no network or broadcast address
        {"10.0.0", "255.0.0.0", true, true},          // not parsed: the address's own check says why
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.ip) + " / " + c.mask);
        const dxFieldCheck ip = dxCheckStaticPair(dxKobliField::IpAddress, c.ip, c.mask);
        const dxFieldCheck mask = dxCheckStaticPair(dxKobliField::SubnetMask, c.ip, c.mask);
        EXPECT_EQ(ip.IsValid(), c.ipOk);
        EXPECT_EQ(mask.IsValid(), c.maskOk);
        EXPECT_EQ(ip.why.empty(), c.ipOk);
        EXPECT_EQ(mask.why.empty(), c.maskOk);

        dxKobli kobli;
        kobli.m_IpAddress.SetValue(c.ip);
        kobli.m_SubnetMask.SetValue(c.mask);
        if (!c.ipOk)
        {
            EXPECT_FALSE(kobli.CheckField(dxKobliField::IpAddress).IsValid());
        }
        if (!c.maskOk)
        {
            EXPECT_FALSE(kobli.CheckField(dxKobliField::SubnetMask).IsValid());
        }
    }
    EXPECT_EQ(dxTrimAddress(" 10.0.0.5\t"), "10.0.0.5");
}

// A typed number no value of the setting holds is the field's entry: the value stays,
// the model refuses the field until a number it holds is typed or the node's settings
// are taken.
TEST(KobliRules, TypedNumbersNoSettingHoldsAreRefusedNotChanged)
{
    dxKobli kobli;
    kobli.m_LedAddress.SetValue(37);
    EXPECT_FALSE(kobli.EnterNumber(dxKobliField::LedAddress, 0).IsValid());
    EXPECT_FALSE(kobli.EnterNumber(dxKobliField::LedAddress, 70000).IsValid());
    EXPECT_EQ(kobli.m_LedAddress.GetValue(), 37u);
    EXPECT_TRUE(kobli.HasEntryProblem(dxKobliField::LedAddress));
    EXPECT_TRUE(kobli.HoldsUserSettings());
    ASSERT_EQ(kobli.Validate().size(), 1u);
    EXPECT_TRUE(kobli.Validate()[0].check.why.Contains("70000"));
    EXPECT_FALSE(kobli.EnterNumber(dxKobliField::LedAddress, 600).IsValid()) << "held, but no DMX address";
    EXPECT_EQ(kobli.m_LedAddress.GetValue(), 600u);
    EXPECT_FALSE(kobli.HasEntryProblem(dxKobliField::LedAddress));
    EXPECT_TRUE(kobli.EnterNumber(dxKobliField::LedAddress, 512).IsValid());

    kobli.m_Port1UniverseId.SetValue(0x23);
    EXPECT_FALSE(kobli.EnterArtNetUniverse(dxKobliField::Port1Universe, 0, 16).IsValid());
    EXPECT_EQ(kobli.m_Port1UniverseId.GetValue(), 0x23u);
    EXPECT_FALSE(kobli.IsProgrammable());
    EXPECT_TRUE(kobli.EnterArtNetUniverse(dxKobliField::Port1Universe, 1, 0).IsValid());
    EXPECT_EQ(kobli.m_Port1UniverseId.GetValue(), 0x10u);
    EXPECT_TRUE(kobli.IsProgrammable());

    EXPECT_FALSE(kobli.EnterNumber(dxKobliField::Port2Universe, -1).IsValid());
    kobli.MarkUserSettings();  // a file loaded over it: the fields show the file's values
    EXPECT_TRUE(kobli.IsProgrammable());
}

TEST(KobliRules, UniverseRangesPerProtocol)
{
    struct Case
    {
        int type;
        unsigned id;
        bool valid;
        unsigned onSwitch;  // dxUniverseForType
    } const cases[] = {
        {dxUNIVERSE_ARTNET, 0, true, 0},
        {dxUNIVERSE_ARTNET, 255, true, 255},
        {dxUNIVERSE_ARTNET, 256, false, 0},
        {dxUNIVERSE_SACN, 0, false, 1},
        {dxUNIVERSE_SACN, 1, true, 1},
        {dxUNIVERSE_SACN, 63999, true, 63999},
        {dxUNIVERSE_SACN, 64000, false, 1},
        {dxUNIVERSE_SHOWNET, 127, true, 127},
        {dxUNIVERSE_SHOWNET, 128, false, 0},
        {dxUNIVERSE_SHOWNET, 0, true, 0},
        {7, 5, false, 5},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(dxCheckUniverse(c.type, c.id).IsValid(), c.valid) << c.type << "/" << c.id;
        EXPECT_EQ(dxUniverseForType(c.type, c.id), c.onSwitch) << c.type << "/" << c.id;
    }
    EXPECT_EQ(dxArtNetSubNet(35), 2u);
    EXPECT_EQ(dxArtNetUniverse(35), 3u);
}

TEST(KobliRules, StoredTextsTheFileMayHold)
{
    dxKobli k;
    struct Case
    {
        bxProperty* property;
        wxString text;
        bool accepted;
    } const cases[] = {
        {&k.m_Port1UniverseId, "35", true},
        {&k.m_Port1UniverseId, "0", true},  // not programmable for sACN, but the user's draft
        {&k.m_Port1UniverseId, "65535", true},
        {&k.m_Port1UniverseId, "65536", false},
        {&k.m_Port1UniverseId, "abc", false},                   // was taken as 0
        {&k.m_Port1UniverseId, "99999999999999999999", false},  // was 4294967295
        {&k.m_Port1UniverseId, "", false},
        {&k.m_Port1UniverseId, " 5", false},
        {&k.m_Port2UniverseType, "2", true},
        {&k.m_Port2UniverseType, "02", true},
        {&k.m_Port2UniverseType, "3", false},
        {&k.m_Port2UniverseType, "-1", false},
        {&k.m_LedAddress, "600", true},  // marked on its page, refused by Program
        {&k.m_LedAddress, "70000", false},
        {&k.m_RemoteEnabled, "False", true},
        {&k.m_RemoteEnabled, "yes", false},
        {&k.m_DeviceName, "0123456789ABCDEF", true},
        {&k.m_DeviceName, "0123456789ABCDEFG", false},
        {&k.m_IpAddress, "192.168.1.300", true},  // a typo stays the user's to fix
        {&k.m_IpAddress, wxString('1', 1000000), false},
        {&k.m_SubnetMask, "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(k.CheckStoredValue(*c.property, c.text).empty(), c.accepted)
            << c.property->GetXmlName() << "=" << c.text.Left(30);
}

// A name the field cannot hold as typed is refused, not programmed with '?' in it.
TEST(KobliRules, NamesTheFieldHolds)
{
    struct Case
    {
        wxString name;
        bool valid;
    } const cases[] = {
        {"Stage left", true},
        {wxString::FromUTF8("Caf\xc3\xa9 \xc3\x9f\xc3\xbf"), true},  // Latin-1 goes out byte for byte
        {"0123456789ABCDEF", true},
        {"0123456789ABCDEFG", false},
        {wxString::FromUTF8("Stage \xe2\x82\xac"), false},  // the euro sign is not Latin-1
        {wxString::FromUTF8("\xf0\x9f\x8e\xad"), false},
        // Control characters: a saved file would not load, a listed line would split.
        {wxString("A") + wxUniChar(0x01) + "B", false},
        {"Stage\nleft", false},
        {"Stage\tleft", false},
        {wxString("A") + wxUniChar(0x7F), false},
        {wxString("A") + wxUniChar(0x1F), false},
        // C1 controls (a terminal takes 155 as an escape), and the Latin-1 signs beside them.
        {wxString("A") + wxUniChar(0x80), false},
        {wxString("A") + wxUniChar(0x9B) + "2J", false},
        {wxString("A") + wxUniChar(0x9F), false},
        {wxString("A") + wxUniChar(0xA0) + wxUniChar(0xA9), true},
        {"~ !", true},  // the last and first printable ones beside them
    };
    for (const Case& c : cases)
    {
        const dxFieldCheck check = dxCheckName(c.name);
        EXPECT_EQ(check.IsValid(), c.valid) << c.name.utf8_str();
        EXPECT_EQ(check.why.empty(), c.valid) << c.name.utf8_str();
    }
}

TEST(KobliRules, ValidateNamesEachPageAndField)
{
    dxKobli k;
    EXPECT_TRUE(k.Validate().empty()) << "the defaults are programmable";
    k.m_IpAddress.SetValue("192.168.1.300");
    k.m_SubnetMask.SetValue("255.0.255.0");
    k.m_LedAddress.SetValue(600);
    k.m_Port2UniverseType.SetValue(dxUNIVERSE_SACN);
    k.m_Port2UniverseId.SetValue(0);
    const std::vector<dxKobliProblem> problems = k.Validate();
    ASSERT_EQ(problems.size(), 4u);
    EXPECT_EQ(problems[0].field, dxKobliField::Port2Universe);
    EXPECT_EQ(problems[1].field, dxKobliField::IpAddress);
    EXPECT_EQ(problems[2].field, dxKobliField::SubnetMask);
    EXPECT_EQ(problems[2].check.level, dxFieldCheck::Invalid);
    EXPECT_EQ(problems[3].field, dxKobliField::LedAddress);
    EXPECT_FALSE(k.IsProgrammable());
    EXPECT_EQ(dxFieldDescription(dxKobliField::Port2Universe), "Universe on the Port 2 Settings page");
    EXPECT_EQ(dxFieldDescription(dxKobliField::IpAddress), "IP Address on the IP Settings page");
}

}  // namespace
