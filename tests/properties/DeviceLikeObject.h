// An object laid out like the device object: three categories holding the kinds and
// labels of its fifteen properties. Shared by the property tests, fuzzers and benchmarks.
#pragma once

#include "PropertyGridBaseClasses/BoolProperty.h"
#include "PropertyGridBaseClasses/CategoryProperty.h"
#include "PropertyGridBaseClasses/EnumProperty.h"
#include "PropertyGridBaseClasses/ObjectWithProperties.h"
#include "PropertyGridBaseClasses/StringProperty.h"
#include "PropertyGridBaseClasses/UIntProperty.h"

// Properties are registered in the order of the AddProperty calls below, and each one added after
// a category is filed under it. That order fixes the names, positions and saved layout the tests
// compare, so reordering these calls changes the expected names and the XML fixture.
class dxDeviceLikeObject : public bxObjectWithProperties
{
public:
    bxStringProperty m_DeviceName, m_IpAddress, m_SubnetMask;
    bxUIntProperty m_Port1UniverseId, m_Port2UniverseId, m_LedAddress;
    bxEnumProperty m_Port1UniverseType, m_Port2UniverseType;
    bxBoolProperty m_RemoteEnabled, m_Port1Mode, m_Port2Mode, m_DhcpServerEnabled;
    bxCategoryProperty m_GenericCategory, m_Port1Category, m_Port2Category;

    dxDeviceLikeObject()
    {
        SetName("Kobli");
        // "Generic" has no space, so its properties are named "Generic" plus their label, e.g.
        // "GenericName", while "Port 1" yields the prefix "Port_1".
        m_GenericCategory.Init(this, "Generic");
        AddProperty(&m_GenericCategory);
        m_DeviceName.Init(this, "Name", wxPG_LABEL, 0, "My Kobli");
        AddProperty(&m_DeviceName);
        // The default "My Kobli" has eight characters, well under the 16-character cap; longer
        // values set later are cut to 16.
        m_DeviceName.SetMaxLength(16);
        m_IpAddress.Init(this, "IP Address", wxPG_LABEL, 0, "0.0.0.0");
        AddProperty(&m_IpAddress);
        m_SubnetMask.Init(this, "Subnet Mask", wxPG_LABEL, 0, "0.0.0.0");
        AddProperty(&m_SubnetMask);
        m_DhcpServerEnabled.Init(this, "DHCP Server Enabled", wxPG_LABEL, 0, true);
        AddProperty(&m_DhcpServerEnabled);
        m_RemoteEnabled.Init(this, "Remote Enabled", wxPG_LABEL, 0, true);
        AddProperty(&m_RemoteEnabled);
        m_LedAddress.Init(this, "LED Address", wxPG_LABEL, 0, 0);
        AddProperty(&m_LedAddress);

        // Both enumeration properties receive this local list and each keeps its own copy
        // (PropertyTests checks that later changes to a passed list do not reach it), so the list
        // may go out of scope after the constructor.
        wxPGChoices universeTypes;
        universeTypes.Add("ArtNet", 0);
        universeTypes.Add("sACN", 1);
        universeTypes.Add("Shownet", 2);

        m_Port1Category.Init(this, "Port 1");
        AddProperty(&m_Port1Category);
        // Both ports use the labels "Mode", "Universe ID" and "Universe Type"; only the category
        // prefix keeps their names apart, e.g. "Port_1Mode" against "Port_2Mode".
        m_Port1Mode.Init(this, "Mode", wxPG_LABEL, 0, false);
        AddProperty(&m_Port1Mode);
        m_Port1UniverseId.Init(this, "Universe ID", wxPG_LABEL, 0, 0);
        AddProperty(&m_Port1UniverseId);
        m_Port1UniverseType.Init(this, "Universe Type", universeTypes, wxPG_LABEL, 0, 0);
        AddProperty(&m_Port1UniverseType);

        m_Port2Category.Init(this, "Port 2");
        AddProperty(&m_Port2Category);
        m_Port2Mode.Init(this, "Mode", wxPG_LABEL, 0, false);
        AddProperty(&m_Port2Mode);
        m_Port2UniverseId.Init(this, "Universe ID", wxPG_LABEL, 0, 0);
        AddProperty(&m_Port2UniverseId);
        m_Port2UniverseType.Init(this, "Universe Type", universeTypes, wxPG_LABEL, 0, 0);
        AddProperty(&m_Port2UniverseType);
    }

    // A value in every property that differs from the defaults.
    void FillDistinct(unsigned seed = 7)
    {
        // The name carries the five characters XML must escape, so saving exercises escaping. With
        // seed 7 it is "Node 7 <&\"'>", 12 characters and inside the 16-character cap; the cap
        // cuts only seeds of six or more digits.
        m_DeviceName.SetValue(wxString::Format("Node %u <&\"'>", seed));
        m_IpAddress.SetValue(wxString::Format("10.0.%u.%u", seed % 256, (seed * 7) % 256));
        m_SubnetMask.SetValue("255.255.0.0");
        m_DhcpServerEnabled.SetValue(false);
        // Seed 7, being odd, gives false, the opposite of the default true.
        m_RemoteEnabled.SetValue(seed % 2 == 0);
        m_LedAddress.SetValue(seed + 1);
        m_Port1Mode.SetValue(true);
        // Seed 7 gives 21; the tests rely on seed 3 giving 9 and seed 4 giving 12.
        m_Port1UniverseId.SetValue(seed * 3);
        m_Port1UniverseType.SetValue(1);
        m_Port2Mode.SetValue(false);
        // Above the largest signed 32-bit value, so it checks that the unsigned property keeps its
        // full range; its XML text comes out as "-294967296".
        m_Port2UniverseId.SetValue(4000000000u);
        m_Port2UniverseType.SetValue(2);
    }
};
