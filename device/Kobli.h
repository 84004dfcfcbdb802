// dxKobli: the program's one image of the node. Every configurable value is a
// typed property; the object also holds the HID link to the node, the record last
// exchanged with it and the identity the node reports (hardware address, serial).
//
// The main window creates the one object, publishes it through g_Kobli before it
// builds the pages, and deletes it once in its destructor.
#pragma once

#include "PropertyGridBaseClasses/BoolProperty.h"
#include "PropertyGridBaseClasses/CategoryProperty.h"
#include "PropertyGridBaseClasses/EnumProperty.h"
#include "PropertyGridBaseClasses/ObjectWithProperties.h"
#include "PropertyGridBaseClasses/StringProperty.h"
#include "PropertyGridBaseClasses/UIntProperty.h"
#include "device/HidDevice.h"
#include "device/KobliConfig.h"

#include <array>
#include <cstdint>

// The connection state, m_State.
enum dxKobliState
{
    dxKOBLI_NO_NODE = 0,        // no node found
    dxKOBLI_CONNECTED = 1,      // the node is open and its configuration has been read
    dxKOBLI_NOT_ACCESSIBLE = 2  // a node is plugged in but cannot be opened; GetOpenError() says why
};

class dxKobli : public bxObjectWithProperties
{
public:
    // Every property at its default, link closed, not connected, zero identity.
    dxKobli();
    // Closes the link first.
    ~dxKobli() override;

    // True exactly when the node is connected and its configuration has been read.
    bool IsConnected() const { return m_State == dxKOBLI_CONNECTED; }

    // The connection step, run by the main window's timer and at once when the
    // device watch reports a change. An open link whose node has gone (found without
    // an exchange) is closed first. With the link open: reads the node when not yet
    // connected and returns 1. Otherwise opens the node by its USB identifiers: when
    // that fails the state is dxKOBLI_NOT_ACCESSIBLE if a matching interface is
    // present but could not be opened, else dxKOBLI_NO_NODE, and 0 is returned;
    // when it opens, reads it and returns 2. A failed read leaves the object not
    // connected with the link closed.
    int Connect();
    // Why the node could not be opened while the state is dxKOBLI_NOT_ACCESSIBLE
    // (the link's reason); reason dxHID_OPEN_OK otherwise.
    dxHidOpenError GetOpenError() const;
    // Gets feature report 0 and copies it into the record, the properties, the
    // hardware address and the serial number. False when the link is closed (nothing
    // changes) or the exchange fails (link closed, not connected, values kept).
    // After a failed Program the properties hold settings the node never got; the
    // next read then leaves them alone (record and identity are still taken), so
    // reconnecting to try again does not overwrite them.
    bool ReadFromDevice();
    // Rebuilds the record from the properties (hardware address and serial number as
    // last read) and sends it as feature report 0. False when the link is closed
    // (nothing changes) or the node refused (link closed, not connected, properties
    // kept from the next read as described above). Universe IDs
    // are brought into their protocol's range and the name is written as printable
    // ASCII, one byte per character; the properties themselves are not changed.
    bool Program();

    // Dotted-quad text <-> the record's 32-bit address value (see KobliConfig.h).
    static std::uint32_t IpFromString(const wxString& text) { return dxIpFromString(text); }
    static wxString IpToString(std::uint32_t value) { return dxIpToString(value); }

    // The link, e.g. to bind it to a simulated HID layer.
    dxHidDevice& GetHid() { return m_Hid; }
    // The record as last read from the node or last built for programming.
    const dxKobliConfig& GetConfig() const { return m_Config; }
    // True after a failed Program until the next successful one.
    bool HasUnsentEdits() const { return m_UnsentEdits; }

private:
    dxHidDevice m_Hid;
    dxKobliConfig m_Config;
    bool m_UnsentEdits = false;  // a Program failed; reads must not overwrite the properties

public:
    // A dxKobliState value.
    int m_State = dxKOBLI_NO_NODE;

    bxStringProperty m_DeviceName;
    bxStringProperty m_IpAddress;
    bxStringProperty m_SubnetMask;
    bxUIntProperty m_Port1UniverseId;
    bxUIntProperty m_Port2UniverseId;
    bxUIntProperty m_LedAddress;
    bxEnumProperty m_Port1UniverseType;  // choice index: dxUniverseType
    bxEnumProperty m_Port2UniverseType;
    bxBoolProperty m_RemoteEnabled;
    bxBoolProperty m_Port1Mode;  // true = DMX input
    bxBoolProperty m_Port2Mode;
    bxBoolProperty m_DhcpServerEnabled;
    bxCategoryProperty m_GenericCategory;
    bxCategoryProperty m_Port1Category;
    bxCategoryProperty m_Port2Category;

    std::array<std::uint8_t, 6> m_MacAddress{};
    std::uint32_t m_SerialNumber = 0;

private:
    static void ReadPort(const dxKobliPortConfig& port, bxBoolProperty& mode, bxEnumProperty& type,
                         bxUIntProperty& id);
    static void BuildPort(dxKobliPortConfig& port, const bxBoolProperty& mode, const bxEnumProperty& type,
                          const bxUIntProperty& id);

    wxDECLARE_CLASS(dxKobli);
};

// The one device object while the main window lives; null otherwise.
extern dxKobli* g_Kobli;
