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
#include "device/KobliRecord.h"
#include "device/KobliRules.h"
#include "device/KobliSettings.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// What Program did. Status Programmed only when the node took the record and reported every
// setting back as sent.
struct dxProgramResult
{
    enum Status
    {
        Programmed,
        NotConnected,     // the link was closed: nothing sent, nothing changed
        InvalidSettings,  // `problems` lists the values to fix: nothing sent
        SendFailed,       // the node refused the record or is gone (link closed)
        ReadBackFailed,   // the record was sent but could not be read back (link closed)
        NotKept,          // the node reports other values for the settings in `notKept`
    };
    Status status = Programmed;
    std::vector<dxKobliProblem> problems;  // InvalidSettings: each invalid value, page and field
    std::vector<dxKobliField> notKept;     // NotKept: the settings the node did not keep

    bool Ok() const { return status == Programmed; }
    // One message for the user naming every page and field concerned; empty when Ok.
    wxString Message() const;
    // One line for the page saying what is known to be on the node now: "Programmed
    // and verified.", written but not kept (each setting named), written but not
    // confirmed, or not programmed.
    wxString Summary() const;
};

// The connection state, m_State.
enum dxKobliState
{
    dxKOBLI_NO_NODE = 0,         // no node found
    dxKOBLI_CONNECTED = 1,       // the node is open and its configuration has been read
    dxKOBLI_NOT_ACCESSIBLE = 2,  // a node is plugged in but cannot be opened; GetOpenError() says why
    dxKOBLI_NOT_ANSWERING = 3    // a node opened but reading its settings failed (link closed; tried again next step)
};

// What one connection step did with the link.
enum class dxConnectStep
{
    NoNode,      // no node could be opened (see m_State for why)
    StillOpen,   // the link was open already; the node was read if not yet connected
    NewlyOpened  // the link has just been opened and the node read (m_State says whether that worked)
};

// One node present, as the list of nodes shows it.
struct dxKobliNode
{
    dxHidInterfaceInfo info;  // where it is plugged in (the path tells it apart when its serial is unknown)
    bool read = false;        // its name and serial were read (once, while it stays plugged in)
    wxString name;            // as the node reported it; empty until read
    std::uint32_t serial = 0;
    dxHidOpenError error;   // why it could not be opened; reason OK with read false: it opened but did not answer
    std::string readError;  // the system's text when it opened but did not answer
};

// Reads one present node through a handle of its own, opened and closed again at
// once, so that a link open on another node stays as it is. `platform` as for
// dxHidDevice::SetPlatform (nullptr: the default binding). The record read goes to
// *record when given. The one reading of a node that the window's list, the check
// for a second node with the same address and the command line's listing share.
dxKobliNode dxReadNode(dxHidPlatform* platform, const dxHidInterfaceInfo& info, dxKobliRecord* record = nullptr);
// Every interface with the node's identifiers (as dxHidDevice::ListMatching), each
// read by dxReadNode when it opens; one that does not open carries the reason.
std::vector<dxKobliNode> dxListNodes(dxHidPlatform* platform);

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
    // connected (StillOpen). Otherwise opens the node by its USB identifiers: when
    // that fails the state is dxKOBLI_NOT_ACCESSIBLE if a matching interface is
    // present but could not be opened, else dxKOBLI_NO_NODE (NoNode); when it opens,
    // reads it (NewlyOpened). A failed read leaves the object not connected with the
    // link closed and the state dxKOBLI_NOT_ANSWERING. With a node picked (see
    // PickNode) only that node is opened; while it is absent the state is
    // dxKOBLI_NO_NODE whatever other nodes are present. Every step lists the nodes
    // present first (GetNodes).
    dxConnectStep Connect();
    // ---- several nodes -----------------------------------------------------------
    // Each Connect also lists every node present. While one node is present (and none
    // has been picked) nothing is read beyond what Connect reads; with two or more,
    // every node is opened briefly and read once, for its name and serial.
    // The nodes present at the last Connect, in the binding's order.
    const std::vector<dxKobliNode>& GetNodes() const { return m_Nodes; }
    // Index in GetNodes() of the node the link is open on; -1 when none.
    int GetLinkedNode() const;
    // Index in GetNodes() of the node this object works on: the picked one, or without
    // a pick the one the link is open on; -1 when none of them is present.
    int GetCurrentNode() const;
    // Makes the node at `index` of GetNodes() the one this object works on, remembered
    // by its serial (by its path while its serial is unknown), so that a replug of
    // another node, or of this one, keeps it. A link open on another node is closed
    // (not connected) and the next Connect opens the picked one; the properties are
    // left alone (settings carried over name both nodes, GetSettingsSource). False,
    // nothing changed, for an index out of range.
    bool PickNode(std::size_t index);
    // Works on the node reporting `serial` only (the command line's choice): Connect
    // opens no other, and none while it is absent.
    void PickSerial(std::uint32_t serial);
    // True once a node has been picked (PickNode, PickSerial), or the link opened on
    // one of two or more nodes: from then on Connect opens no other node on its own.
    bool HasPick() const { return m_PickKind != PickKind::None; }
    // True while a node has been picked and is not present: Connect stays unconnected
    // (state dxKOBLI_NO_NODE) rather than take another node unasked.
    bool PickedNodeAbsent() const;
    // The picked node's name and serial as last read; false when none has been read.
    bool GetPickedNode(wxString& name, std::uint32_t& serial) const;

    // Why the node could not be opened while the state is dxKOBLI_NOT_ACCESSIBLE
    // (the link's reason); reason dxHID_OPEN_OK otherwise.
    dxHidOpenError GetOpenError() const;
    // The system's text for why the last read of the node failed (UTF-8), such as
    // "Input/output error"; empty after a read that worked or when it gave none.
    const std::string& GetReadError() const { return m_ReadError; }
    // Gets feature report 0 and copies it into the record, the properties, the
    // hardware address and the serial number. False when the link is closed (nothing
    // changes) or the exchange fails (link closed, not connected, values kept).
    // While HoldsUserSettings() only the settings the user did not give take the
    // node's values (GetUserFields): the user's stay, so a node plugged in later (or
    // read again before programming) never replaces what the user loaded or typed,
    // and a change another program made to any other setting is kept. A setting the
    // user gave that this same node (same serial, hardware address and place) has changed
    // since it was last read, to a value other than the user's, is noted in
    // GetConflicts.
    bool ReadFromDevice();
    // Checks every setting (Validate); with none invalid, rebuilds the record from
    // the properties (hardware address and serial number as last read), sends it as
    // feature report 0, reads it back and compares every setting the user sets.
    // Only a node that kept everything gives Programmed; then the properties count as the
    // node's own. On any other result the properties stay as they are and still
    // count as the user's (see dxProgramResult for the link's state).
    dxProgramResult ProgramAndVerify();
    // ProgramAndVerify().Ok().
    bool Program();
    // The user asked to program the properties and nothing reached the node (it could
    // not be read again before programming): they count as unsent, as after a failed
    // ProgramAndVerify, until a programming succeeds.
    void NoteNotProgrammed() { m_UserSettings = true; }

    // ---- rules ----------------------------------------------------------------
    // Every setting that is invalid (stops programming) or deserves a warning, in
    // page order. Empty when everything can be programmed as it is.
    std::vector<dxKobliProblem> Validate() const;
    // True when Validate() holds no Invalid entry.
    bool IsProgrammable() const;
    // Every value of the record last read from the node that could not be programmed
    // back as it is: what the rules refuse (an LED address of 600, a static address
    // without its mask, a control character in the name, an erased record's 0xFF
    // bytes) and what no property can hold (a universe word that names no protocol,
    // a port mode that is neither input nor output; the property keeps its value
    // and the problem names the record's). Level Invalid, one per field: the rules'
    // in page order, then those no property holds. Empty before any read and for a
    // node whose settings are all sound. The properties are not consulted: edits or
    // a loaded file change nothing here. For reading and backing up such a node as
    // it is, and for marking its fields.
    std::vector<dxKobliProblem> RefusedNodeValues() const;
    // The check of one setting as it is now (what its page marks).
    dxFieldCheck CheckField(dxKobliField field) const;
    // Whether `text` is a value that `property` (one of this object's) may take from
    // a configuration file: empty when it may, else the reason. Refused are texts a
    // property cannot hold as written (non-numbers, numbers beyond the record's
    // field, unknown choices, over-long texts); well-formed values that are merely
    // not programmable (an address typo, an LED address of 600) are accepted and
    // then marked by their pages.
    wxString CheckStoredValue(const bxProperty& property, const wxString& text) const;

    // ---- numbers as typed ------------------------------------------------------
    // A number typed into the field of a numeric setting (LedAddress, Port1Universe,
    // Port2Universe). One the setting can hold becomes its value; any other is kept
    // as an entry problem of the field instead, the value staying as it was, so that
    // CheckField, Validate and Program refuse it until the field holds a number again.
    // Returns the field's check afterwards.
    dxFieldCheck EnterNumber(dxKobliField field, long long typed);
    // The sub-net and universe typed into an Art-Net port's two fields (each 0 to 15);
    // as EnterNumber otherwise.
    dxFieldCheck EnterArtNetUniverse(dxKobliField field, long long subNet, long long universe);
    // True while a field's typed text is an entry problem (the field shows it, the
    // value does not).
    bool HasEntryProblem(dxKobliField field) const;
    // Forgets a field's entry problem (its field no longer counts, such as the LED
    // address of a status LED); the value stays.
    void DropEntryProblem(dxKobliField field);

    // ---- the user's settings versus the node's --------------------------------
    // True when the properties hold settings the user gave (a loaded file, an edit,
    // a Program that did not succeed) that no node has received yet.
    bool HoldsUserSettings() const;
    // The settings the user gave, in table order: edited since the values were last
    // the node's, typed as a number no value holds, or loaded from a file (every
    // setting of it, also those equal to what the pages showed). Programming sends
    // these on top of what the node holds at that moment; every other setting takes
    // the node's value.
    std::vector<dxKobliField> GetUserFields() const;
    // Marks every current setting as the user's (after a load from file): a node
    // read later, or another node, keeps all of them. Drops typed numbers no value
    // holds (the file's values replace them).
    void MarkUserSettings();
    // The node whose settings the properties last took, as it reported its name and
    // serial; false before any, and after a load from file (the settings are the file's).
    bool GetSettingsSource(wxString& name, std::uint32_t& serial) const
    {
        name = m_SourceName;
        serial = m_SourceSerial;
        return m_HasSource;
    }
    // Takes the node's settings from the record last read into the properties and
    // drops the user's. False, nothing changed, when no node has been read.
    bool UseNodeSettings();
    // Settings the user gave that the node changed meanwhile (another program
    // programmed it) to a value other than the user's, in table order; see
    // ReadFromDevice. Each stays as the user gave it until ResolveConflicts.
    std::vector<dxKobliField> GetConflicts() const;
    // Settles GetConflicts: with `keepMine` the user's values stay (and are programmed
    // over the node's); otherwise those settings take the node's values and are no
    // longer the user's.
    void ResolveConflicts(bool keepMine);
    // A present node other than the one the link is open on (each read afresh) that
    // holds, as its static address, the static IP address the properties give: two
    // nodes with one address disturb each other on the network. False when the
    // address is dynamic or no other node holds it.
    bool FindNodeWithSameAddress(dxKobliNode& holder);

    // The link, e.g. to bind it to a simulated HID layer.
    dxHidDevice& GetHid() { return m_Hid; }
    // The record as last read from the node or last built for programming.
    const dxKobliRecord& GetRecord() const { return m_Config; }
    // The record the settings make, as programming sends it: every setting's field
    // from its property, the identity as last read, reserved fields and unused flag
    // bits clear. What the network should show once it is programmed.
    dxKobliRecord BuildRecord() const;
    // True once a record has been read from a node (GetRecord holds its settings).
    bool HasNodeRecord() const { return m_HasNodeRecord; }

private:
    // The properties' values as text, one entry per setting (dxKobliField), to tell
    // later edits from what was read.
    std::vector<wxString> Snapshot() const;
    void TakeSettingsFrom(const dxKobliRecord& config);
    // The node's values for every setting but the user's (see ReadFromDevice).
    void TakeNodeSettingsUnderUsers(const dxKobliRecord& config);
    void SettingsNowTheNodes();
    // Lists the nodes present into m_Nodes, reading those not read yet when needed.
    void RefreshNodes();
    // The picked node in m_Nodes; null when absent or none is picked.
    const dxKobliNode* FindPicked() const;
    // With two or more nodes present, the node the link has just been opened on and
    // read becomes the pick.
    void PickLinkedNode();
    // Brings the linked node's entry in m_Nodes up to the record last read.
    void NoteLinkedNode();

    enum class PickKind
    {
        None,
        Serial,
        Path
    };
    PickKind m_PickKind = PickKind::None;
    std::uint32_t m_PickSerial = 0;
    std::string m_PickPath;
    wxString m_PickName;  // as last read, for the page
    std::vector<dxKobliNode> m_Nodes;
    std::vector<dxHidInterfaceInfo> m_Present;  // the matching interfaces of the step's one listing

    dxHidDevice m_Hid;
    std::string m_ReadError;
    dxKobliRecord m_Config;
    bool m_UserSettings = false;  // loaded, or a Program did not get through
    bool m_HasNodeRecord = false;
    std::vector<wxString> m_Baseline;  // Snapshot() when the values last were the node's (or the defaults)
    dxKobliRecord m_BaseRecord;        // the record m_Baseline was taken from, when m_HasBase
    bool m_HasBase = false;
    std::string m_BasePath;                       // where the node of m_BaseRecord was plugged in
    unsigned m_UserMarks = 0;                     // settings the user gave that equal the baseline (bit per field)
    std::vector<dxKobliField> m_Conflicts;        // see GetConflicts
    std::vector<dxKobliProblem> m_EntryProblems;  // typed numbers no value holds, one per field
    bool m_HasSource = false;                     // see GetSettingsSource
    wxString m_SourceName;
    std::uint32_t m_SourceSerial = 0;

public:
    dxKobliState m_State = dxKOBLI_NO_NODE;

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
    wxDECLARE_CLASS(dxKobli);
};

// The one device object while the main window lives; null otherwise.
extern dxKobli* g_Kobli;
