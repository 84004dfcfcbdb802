// The settings table: every row consistent with the record, the device object and the
// file names that stored files rely on.
#include "device/Kobli.h"
#include "device/KobliRecord.h"
#include "device/KobliSettings.h"
#include "simulation/KobliSimulation.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

const dxKobliField ALL_FIELDS[] = {
    dxKobliField::Name,          dxKobliField::IpAddress,     dxKobliField::SubnetMask, dxKobliField::DhcpServer,
    dxKobliField::RemoteEnabled, dxKobliField::LedAddress,    dxKobliField::Port1Mode,  dxKobliField::Port1Universe,
    dxKobliField::Port2Mode,     dxKobliField::Port2Universe,
};

TEST(KobliSettings, KeysAreUniqueAndEachFieldHasOneRecordRow)
{
    std::set<std::string> keys;
    for (const dxSettingInfo& s : dxSETTINGS)
        EXPECT_TRUE(keys.insert(s.key).second) << s.key;
    for (dxKobliField field : ALL_FIELDS)
    {
        int rows = 0;
        for (const dxSettingInfo& s : dxSETTINGS)
            rows += s.field == field && s.record.size > 0;
        EXPECT_EQ(rows, 1) << dxFieldKey(field);
        dxKobliField back = dxKobliField::Name;
        ASSERT_TRUE(dxFieldFromKey(dxFieldKey(field), back));
        EXPECT_EQ(back, field);
    }
}

// A wrong offset or size in a row would make programming compare, drop or alter
// another setting than the one named: each field, changed alone in the wire record,
// must differ in exactly itself, and copying it back must undo the change.
TEST(KobliSettings, EachRecordFieldCoversItsSettingAlone)
{
    unsigned char factory[dxKOBLI_REPORT_DATA_SIZE] = {};
    dxKobliSimulation::FactoryBlock(factory);
    for (dxKobliField field : ALL_FIELDS)
    {
        unsigned char altered[dxKOBLI_REPORT_DATA_SIZE];
        std::copy(std::begin(factory), std::end(factory), altered);
        dxAlterRecordField(field, altered);
        const auto differing = dxDifferingFields(dxKobliRecord::Decode(factory), dxKobliRecord::Decode(altered));
        ASSERT_EQ(differing.size(), 1u) << dxFieldKey(field);
        EXPECT_EQ(differing[0], field) << dxFieldKey(field);

        dxCopyRecordField(field, factory, altered);
        EXPECT_TRUE(std::equal(std::begin(factory), std::end(factory), altered)) << dxFieldKey(field);
    }
}

// Stored files name elements and attributes with these spellings; they must never
// follow the labels, which are translated.
TEST(KobliSettings, PropertiesCarryTheFixedFileNames)
{
    dxKobli kobli;
    int rows = 0;
    for (const dxSettingInfo& s : dxSETTINGS)
    {
        if (!s.property)
            continue;
        ++rows;
        const bxProperty* p = s.property(kobli);
        EXPECT_EQ(p->GetCategory(), s.element) << s.key;
        EXPECT_EQ(p->GetXmlName(), s.attribute) << s.key;
        EXPECT_EQ(dxSettingOfProperty(kobli, *p), &s);
    }
    EXPECT_EQ(rows, 12);  // the device object's twelve value properties
}

// Programming a record built from the properties and reading it back gives the
// properties again, for every setting at a value other than its default.
TEST(KobliSettings, RecordCodecRoundTrips)
{
    dxKobli a;
    a.m_DeviceName.SetValue("Dimmer city");
    a.m_IpAddress.SetValue("10.1.2.3");
    a.m_SubnetMask.SetValue("255.255.0.0");
    a.m_DhcpServerEnabled.SetValue(false);
    a.m_RemoteEnabled.SetValue(false);
    a.m_LedAddress.SetValue(511);
    a.m_Port1Mode.SetValue(true);
    a.m_Port1UniverseType.SetValue(dxUNIVERSE_SACN);
    a.m_Port1UniverseId.SetValue(63999);
    a.m_Port2UniverseType.SetValue(dxUNIVERSE_SHOWNET);
    a.m_Port2UniverseId.SetValue(127);

    dxKobliRecord record;
    for (const dxSettingInfo& s : dxSETTINGS)
        if (s.encode)
            s.encode(a, record);
    dxKobli b;
    for (const dxSettingInfo& s : dxSETTINGS)
        if (s.decode)
            s.decode(record, b);
    for (const dxSettingInfo& s : dxSETTINGS)
    {
        if (s.property)
        {
            EXPECT_EQ(s.property(b)->GetValueAsString(0), s.property(a)->GetValueAsString(0)) << s.key;
        }
    }
}

}  // namespace
