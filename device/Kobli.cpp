#include "device/Kobli.h"

#include "device/DeviceIds.h"
#include "device/ValueForms.h"

#include <wx/intl.h>

#include <algorithm>
#include <cstring>

wxIMPLEMENT_CLASS(dxKobli, bxObjectWithProperties);

dxKobli* g_Kobli = nullptr;

namespace {
constexpr unsigned char REPORT_ID = 0;
}  // namespace

namespace {
// The property groups, each opened by its category property; the .kob file keeps each
// group in an element of the group's fixed name.
struct Group
{
    const char* element;
    const char* label;
    bxCategoryProperty dxKobli::*category;
};
const Group GROUPS[] = {
    {"Generic", wxTRANSLATE("Generic"), &dxKobli::m_GenericCategory},
    {"Port_1", wxTRANSLATE("Port 1"), &dxKobli::m_Port1Category},
    {"Port_2", wxTRANSLATE("Port 2"), &dxKobli::m_Port2Category},
};

// Names that files and lookups rely on stay fixed whatever language the labels are
// shown in: the framework would make them from the (translated) label.
void FixNames(bxProperty& p, const wxString& element, const wxString& attribute, const wxString& name)
{
    p.SetCategory(element);
    p.SetXmlName(attribute);
    p.SetName(name);
}
}  // namespace

dxKobli::dxKobli()
{
    SetName("Kobli");

    const char* group = "";
    for (const dxSettingInfo& s : dxSETTINGS)
    {
        if (!s.property)
            continue;
        if (std::strcmp(group, s.element) != 0)
        {
            group = s.element;
            for (const Group& g : GROUPS)
                if (std::strcmp(g.element, group) == 0)
                {
                    bxCategoryProperty& category = this->*g.category;
                    category.Init(this, wxGetTranslation(g.label));
                    AddProperty(&category);
                    FixNames(category, g.element, g.element, g.element);
                }
        }
        bxProperty* p = s.property(*this);
        dxCodecOf(s).init(*p, *this, wxGetTranslation(s.propertyLabel));
        AddProperty(p);
        FixNames(*p, s.element, s.attribute, wxString(s.element) + wxString(s.propertyLabel));
    }
    m_MacAddress.fill(0);
    m_SerialNumber = 0;
    m_State = dxKOBLI_NO_NODE;
    m_Baseline = Snapshot();
    m_HasBase = false;
}

dxKobli::~dxKobli()
{
    m_Hid.Close();
}

dxConnectStep dxKobli::Connect()
{
    // An unplugged node is let go at once, so the pages never offer to program it.
    if (m_Hid.IsOpen() && !m_Hid.IsPresent())
        m_Hid.Close();
    RefreshNodes();
    if (m_Hid.IsOpen())
    {
        if (m_State != dxKOBLI_CONNECTED)
            m_State = ReadFromDevice() ? dxKOBLI_CONNECTED : dxKOBLI_NOT_ANSWERING;
        PickLinkedNode();
        return dxConnectStep::StillOpen;
    }
    m_State = dxKOBLI_NO_NODE;
    bool opened = false;
    if (HasPick())
    {
        // Another node is never taken in place of the picked one: its settings
        // would go onto a node nobody chose.
        const dxKobliNode* picked = FindPicked();
        if (!picked)
            return dxConnectStep::NoNode;
        opened = m_Hid.Open(picked->info);
    }
    else
        opened = m_Hid.OpenFirst(m_Present);  // the listing this step has taken
    if (!opened)
    {
        if (m_Hid.GetOpenError().PresentButUnopenable())
            m_State = dxKOBLI_NOT_ACCESSIBLE;
        return dxConnectStep::NoNode;
    }
    // Opened but unreadable is not "no node": the page says the node does not answer.
    m_State = ReadFromDevice() ? dxKOBLI_CONNECTED : dxKOBLI_NOT_ANSWERING;
    PickLinkedNode();
    return dxConnectStep::NewlyOpened;
}

dxKobliNode dxReadNode(dxHidPlatform* platform, const dxHidInterfaceInfo& info, dxKobliRecord* record)
{
    dxKobliNode node;
    node.info = info;
    dxHidDevice probe;
    probe.SetPlatform(platform);
    unsigned char data[dxKOBLI_REPORT_DATA_SIZE] = {};
    if (!probe.Open(info))
        node.error = probe.GetOpenError();
    else if (!probe.GetFeature(data, REPORT_ID))
        node.readError = probe.GetLastErrorText();
    else
    {
        const dxKobliRecord read = dxKobliRecord::Decode(data);
        node.read = true;
        node.name = read.GetName();
        node.serial = read.m_SerialNumber;
        if (record)
            *record = read;
    }
    return node;
}

std::vector<dxKobliNode> dxListNodes(dxHidPlatform* platform)
{
    dxHidDevice lister;
    lister.SetPlatform(platform);
    std::vector<dxKobliNode> nodes;
    for (const dxHidMatch& match : lister.ListMatching(dxKOBLI_VENDOR_ID, dxKOBLI_PRODUCT_ID))
    {
        if (match.error.reason == dxHID_OPEN_OK)
            nodes.push_back(dxReadNode(platform, match.info));
        else
        {
            dxKobliNode node;
            node.info = match.info;
            node.error = match.error;
            nodes.push_back(node);
        }
    }
    return nodes;
}

void dxKobli::RefreshNodes()
{
    m_Present = m_Hid.ListPresent(dxKOBLI_VENDOR_ID, dxKOBLI_PRODUCT_ID);
    const std::vector<dxHidInterfaceInfo>& present = m_Present;
    // One node alone is read by the link itself; nothing else needs its name.
    const bool readOthers = present.size() >= 2 || HasPick();
    std::vector<dxKobliNode> nodes;
    for (const dxHidInterfaceInfo& info : present)
    {
        dxKobliNode node;
        node.info = info;
        const bool linked = m_Hid.IsOpen() && info.path == m_Hid.GetPath();
        auto known = std::find_if(m_Nodes.begin(), m_Nodes.end(),
                                  [&info](const dxKobliNode& n) { return n.read && n.info.path == info.path; });
        if (linked && m_State == dxKOBLI_CONNECTED)
        {
            node.read = true;
            node.name = m_Config.GetName();
            node.serial = m_Config.m_SerialNumber;
        }
        else if (known != m_Nodes.end())
            node = *known;  // read once while it stays plugged in
        else if (readOthers && !linked)
            node = dxReadNode(m_Hid.GetPlatform(), info);
        nodes.push_back(node);
    }
    m_Nodes = std::move(nodes);
}

const dxKobliNode* dxKobli::FindPicked() const
{
    const dxKobliNode* bySerial = nullptr;
    for (const dxKobliNode& node : m_Nodes)
    {
        if (m_PickKind == PickKind::Serial && node.read && node.serial == m_PickSerial)
        {
            // Two nodes may report one serial (a factory default): the path decides.
            if (node.info.path == m_PickPath)
                return &node;
            if (!bySerial)
                bySerial = &node;
        }
    }
    if (bySerial)
        return bySerial;
    // A picked node not read at this step (it did not answer, or cannot be opened) is
    // still the picked one where it was: the page tells why, not that it is gone.
    if (m_PickKind != PickKind::None && !m_PickPath.empty())
        for (const dxKobliNode& node : m_Nodes)
            if (node.info.path == m_PickPath && (m_PickKind == PickKind::Path || !node.read))
                return &node;
    return nullptr;
}

void dxKobli::PickLinkedNode()
{
    if (m_State != dxKOBLI_CONNECTED || (m_Nodes.size() < 2 && !HasPick()))
        return;
    m_PickKind = PickKind::Serial;
    m_PickSerial = m_Config.m_SerialNumber;
    m_PickPath = m_Hid.GetPath();
    m_PickName = m_Config.GetName();
}

void dxKobli::NoteLinkedNode()
{
    // The list shows the linked node as it reported itself last (a new name after
    // programming); the pick follows a name read anew.
    const int linked = GetLinkedNode();
    if (linked < 0)
        return;
    dxKobliNode& node = m_Nodes[std::size_t(linked)];
    node.read = true;
    node.error = dxHidOpenError();
    node.name = m_Config.GetName();
    node.serial = m_Config.m_SerialNumber;
    if (m_PickKind != PickKind::None && m_PickPath == node.info.path)
    {
        m_PickKind = PickKind::Serial;
        m_PickSerial = node.serial;
        m_PickName = node.name;
    }
}

int dxKobli::GetLinkedNode() const
{
    if (!m_Hid.IsOpen())
        return -1;
    for (std::size_t i = 0; i < m_Nodes.size(); ++i)
        if (m_Nodes[i].info.path == m_Hid.GetPath())
            return int(i);
    return -1;
}

int dxKobli::GetCurrentNode() const
{
    if (const dxKobliNode* picked = FindPicked())
        return int(picked - m_Nodes.data());
    return HasPick() ? -1 : GetLinkedNode();
}

bool dxKobli::PickNode(std::size_t index)
{
    if (index >= m_Nodes.size())
        return false;
    const dxKobliNode& node = m_Nodes[index];
    m_PickKind = node.read ? PickKind::Serial : PickKind::Path;
    m_PickSerial = node.serial;
    m_PickPath = node.info.path;
    m_PickName = node.name;
    if (m_Hid.IsOpen() && m_Hid.GetPath() != node.info.path)
    {
        m_Hid.Close();
        m_State = dxKOBLI_NO_NODE;
    }
    return true;
}

void dxKobli::PickSerial(std::uint32_t serial)
{
    m_PickKind = PickKind::Serial;
    m_PickSerial = serial;
    m_PickPath.clear();
    m_PickName.clear();
}

bool dxKobli::PickedNodeAbsent() const
{
    return HasPick() && !FindPicked();
}

bool dxKobli::GetPickedNode(wxString& name, std::uint32_t& serial) const
{
    name = m_PickName;
    serial = m_PickSerial;
    return m_PickKind == PickKind::Serial;
}

dxHidOpenError dxKobli::GetOpenError() const
{
    return m_State == dxKOBLI_NOT_ACCESSIBLE ? m_Hid.GetOpenError() : dxHidOpenError();
}

namespace {
constexpr int FIELD_COUNT = int(dxKobliField::Port2Universe) + 1;
constexpr unsigned ALL_FIELDS = (1u << FIELD_COUNT) - 1;

unsigned Bit(dxKobliField field)
{
    return 1u << int(field);
}

bool Contains(const std::vector<dxKobliField>& fields, dxKobliField field)
{
    return std::find(fields.begin(), fields.end(), field) != fields.end();
}
}  // namespace

std::vector<wxString> dxKobli::Snapshot() const
{
    // The lookup only compares addresses and reads values.
    dxKobli& self = const_cast<dxKobli&>(*this);
    std::vector<wxString> values(FIELD_COUNT);
    for (const dxSettingInfo& s : dxSETTINGS)
        if (s.property)
            values[std::size_t(s.field)] += s.property(self)->GetValueAsString(0) + '\n';
    return values;
}

bool dxKobli::HoldsUserSettings() const
{
    return m_UserSettings || !GetUserFields().empty();
}

std::vector<dxKobliField> dxKobli::GetUserFields() const
{
    const std::vector<wxString> now = Snapshot();
    std::vector<dxKobliField> fields;
    for (int f = 0; f < FIELD_COUNT; ++f)
    {
        const auto field = static_cast<dxKobliField>(f);
        if ((m_UserMarks & Bit(field)) || now[std::size_t(f)] != m_Baseline[std::size_t(f)] || HasEntryProblem(field))
            fields.push_back(field);
    }
    return fields;
}

void dxKobli::MarkUserSettings()
{
    m_UserSettings = true;
    m_UserMarks = ALL_FIELDS;
    m_EntryProblems.clear();
    m_HasSource = false;
}

std::vector<dxKobliField> dxKobli::GetConflicts() const
{
    // Only those still given by the user: one set back by hand is no question.
    const std::vector<dxKobliField> user = GetUserFields();
    std::vector<dxKobliField> open;
    for (dxKobliField field : m_Conflicts)
        if (Contains(user, field))
            open.push_back(field);
    return open;
}

void dxKobli::ResolveConflicts(bool keepMine)
{
    if (!keepMine && m_HasBase)
    {
        // The base is the node as last read: its values for these settings.
        for (dxKobliField field : m_Conflicts)
        {
            for (const dxSettingInfo& s : dxSETTINGS)
                if (s.field == field && s.decode)
                    s.decode(m_BaseRecord, *this);
            m_UserMarks &= ~Bit(field);
            DropEntryProblem(field);
        }
    }
    m_Conflicts.clear();
}

bool dxKobli::FindNodeWithSameAddress(dxKobliNode& holder)
{
    const wxString ip = m_IpAddress.GetValue();
    std::uint32_t address = 0;
    if (dxIsDynamicAddress(ip, m_SubnetMask.GetValue()) || !dxParseDottedQuad(ip, &address))
        return false;
    for (const dxHidInterfaceInfo& info : m_Present)
    {
        if (m_Hid.IsOpen() && info.path == m_Hid.GetPath())
            continue;
        // Read now, not from the list: another program may have changed it since.
        dxKobliRecord record;
        const dxKobliNode node = dxReadNode(m_Hid.GetPlatform(), info, &record);
        if (!node.read)
            continue;
        const bool dynamic = record.m_IpAddress == 0 && record.m_SubnetMask == 0;
        if (!dynamic && record.m_IpAddress == address)
        {
            holder = node;
            return true;
        }
    }
    return false;
}

namespace {
// The property of a setting the pages show as a number; null for the others.
bxUIntProperty* NumberOf(dxKobli& k, dxKobliField field)
{
    const dxSettingInfo& s = dxSettingOf(field);
    const bool number = s.form == dxValueForm::Led || s.form == dxValueForm::Universe;
    return number ? static_cast<bxUIntProperty*>(s.property(k)) : nullptr;
}

// The protocol the port of a universe field carries.
int UniverseTypeOf(const dxKobli& k, dxKobliField field)
{
    return int(field == dxKobliField::Port1Universe ? k.m_Port1UniverseType.GetValue()
                                                    : k.m_Port2UniverseType.GetValue());
}

void DropEntry(std::vector<dxKobliProblem>& entries, dxKobliField field)
{
    entries.erase(
        std::remove_if(entries.begin(), entries.end(), [field](const dxKobliProblem& p) { return p.field == field; }),
        entries.end());
}
}  // namespace

bool dxKobli::HasEntryProblem(dxKobliField field) const
{
    for (const dxKobliProblem& p : m_EntryProblems)
        if (p.field == field)
            return true;
    return false;
}

void dxKobli::DropEntryProblem(dxKobliField field)
{
    DropEntry(m_EntryProblems, field);
}

dxFieldCheck dxKobli::EnterNumber(dxKobliField field, long long typed)
{
    bxUIntProperty* number = NumberOf(*this, field);
    if (!number)
        return CheckField(field);
    // LED address 0 is the status LED, chosen by the LED mode, never typed.
    const bool led = field == dxKobliField::LedAddress;
    dxFieldCheck check =
        led ? dxCheckTypedNumber(typed, 1, dxLED_FIELD_MAX,
                                 wxTRANSLATE("%lld is not a DMX address; the LED address is %lld to %lld."))
            : dxCheckTypedNumber(typed, 0, dxUNIVERSE_FIELD_MAX, "");
    // Beyond what the field holds, the reason gives the protocol's own range.
    if (!led && !check.IsValid())
        check = dxCheckTypedUniverse(UniverseTypeOf(*this, field), typed);
    DropEntry(m_EntryProblems, field);
    if (check.IsValid())
        number->SetValue(unsigned(typed));
    else
        m_EntryProblems.push_back({field, check});
    return CheckField(field);
}

dxFieldCheck dxKobli::EnterArtNetUniverse(dxKobliField field, long long subNet, long long universe)
{
    dxFieldCheck check = dxCheckTypedNumber(subNet, 0, dxARTNET_NIBBLE_MAX,
                                            wxTRANSLATE("%lld is not an Art-Net sub-net; a sub-net is %lld to %lld."));
    if (check.IsValid())
        check = dxCheckTypedNumber(
            universe, 0, dxARTNET_NIBBLE_MAX,
            wxTRANSLATE("%lld is not an Art-Net universe within a sub-net; that universe is %lld to %lld."));
    if (check.IsValid())
        return EnterNumber(field, subNet * 16 + universe);
    DropEntry(m_EntryProblems, field);
    m_EntryProblems.push_back({field, check});
    return CheckField(field);
}

void dxKobli::SettingsNowTheNodes()
{
    m_UserSettings = false;
    m_UserMarks = 0;
    m_Conflicts.clear();
    m_Baseline = Snapshot();
    m_BaseRecord = m_Config;
    m_HasBase = m_HasNodeRecord;
    m_BasePath = m_Hid.GetPath();
}

void dxKobli::TakeSettingsFrom(const dxKobliRecord& config)
{
    for (const dxSettingInfo& s : dxSETTINGS)
        if (s.decode)
            s.decode(config, *this);
    m_EntryProblems.clear();
    m_HasSource = true;
    m_SourceName = config.GetName();
    m_SourceSerial = config.m_SerialNumber;
    SettingsNowTheNodes();
    m_BaseRecord = config;
    m_HasBase = true;
}

void dxKobli::TakeNodeSettingsUnderUsers(const dxKobliRecord& config)
{
    const std::vector<dxKobliField> user = GetUserFields();
    // Another program changed what the user changed too: only the same node can have.
    // Two nodes fresh from the factory report one serial and hardware address: where
    // they are plugged in tells them apart.
    const bool sameNode = m_HasBase && m_BaseRecord.m_SerialNumber == config.m_SerialNumber &&
                          m_BaseRecord.m_MacAddress == config.m_MacAddress && m_BasePath == m_Hid.GetPath();
    if (sameNode)
    {
        const std::vector<dxKobliField> changed = dxDifferingFields(m_BaseRecord, config);
        const std::vector<dxKobliField> notMine = dxDifferingFields(BuildRecord(), config);
        for (dxKobliField field : user)
            if (Contains(changed, field) && Contains(notMine, field) && !Contains(m_Conflicts, field))
                m_Conflicts.push_back(field);
        std::sort(m_Conflicts.begin(), m_Conflicts.end());
    }

    // The user's values are set aside, the node's taken as the new baseline, and the
    // user's put back over them.
    struct Kept
    {
        bxProperty* property;
        void* value;
    };
    std::vector<Kept> kept;
    for (const dxSettingInfo& s : dxSETTINGS)
        if (s.property && Contains(user, s.field))
            kept.push_back({s.property(*this), s.property(*this)->CloneValue()});
    for (const dxSettingInfo& s : dxSETTINGS)
        if (s.decode)
            s.decode(config, *this);
    m_Baseline = Snapshot();
    m_BaseRecord = config;
    m_HasBase = true;
    m_BasePath = m_Hid.GetPath();
    for (const Kept& k : kept)
    {
        k.property->RestoreValue(k.value);
        k.property->DeleteValue(k.value);
    }
    // A value of the user's equal to this node's still is the user's: it is carried to
    // the next node and asked about when changed elsewhere.
    for (dxKobliField field : user)
        m_UserMarks |= Bit(field);
}

bool dxKobli::UseNodeSettings()
{
    if (!m_HasNodeRecord)
        return false;
    TakeSettingsFrom(m_Config);
    return true;
}

bool dxKobli::ReadFromDevice()
{
    if (!m_Hid.IsOpen())
        return false;
    // The link moves (feature length - 1) bytes, at most 64; a shorter report
    // leaves the rest zero.
    unsigned char data[dxHidDevice::dxHID_BUFFER_SIZE - 1] = {};
    static_assert(sizeof data == dxKOBLI_REPORT_DATA_SIZE, "report data part");
    if (!m_Hid.GetFeature(data, REPORT_ID))
    {
        m_ReadError = m_Hid.GetLastErrorText();
        m_Hid.Close();
        m_State = dxKOBLI_NO_NODE;
        return false;
    }
    m_ReadError.clear();
    m_Config = dxKobliRecord::Decode(data);
    m_HasNodeRecord = true;
    NoteLinkedNode();
    m_MacAddress = m_Config.m_MacAddress;
    m_SerialNumber = m_Config.m_SerialNumber;
    // Settings the user loaded or typed are not replaced by whatever node turns up.
    if (!HoldsUserSettings())
        TakeSettingsFrom(m_Config);
    else
        TakeNodeSettingsUnderUsers(m_Config);
    return true;
}

dxKobliRecord dxKobli::BuildRecord() const
{
    // Hardware address and serial number go back as the node last reported them.
    dxKobliRecord record = m_Config;
    record.m_Reserved = 0;
    record.m_Flags = 0;  // bits no setting names go out clear
    for (dxKobliPortRecord& port : record.m_Ports)
    {
        port.m_Reserved1 = 0;
        port.m_Reserved2 = 0;
    }
    for (const dxSettingInfo& s : dxSETTINGS)
        if (s.encode)
            s.encode(*this, record);
    return record;
}

dxProgramResult dxKobli::ProgramAndVerify()
{
    dxProgramResult result;
    if (!m_Hid.IsOpen())
    {
        result.status = dxProgramResult::NotConnected;
        return result;
    }
    for (const dxKobliProblem& problem : Validate())
        if (!problem.check.IsValid())
            result.problems.push_back(problem);
    if (!result.problems.empty())
    {
        result.status = dxProgramResult::InvalidSettings;
        return result;
    }

    const dxKobliRecord sent = BuildRecord();
    unsigned char data[dxKOBLI_REPORT_DATA_SIZE] = {};
    sent.Encode(data);
    m_Config = sent;
    auto lost = [this, &result](dxProgramResult::Status status) {
        m_Hid.Close();
        m_State = dxKOBLI_NO_NODE;
        m_UserSettings = true;
        result.status = status;
        return result;
    };
    if (!m_Hid.SetFeature(data, REPORT_ID))
        return lost(dxProgramResult::SendFailed);

    // A node that did not take the settings must not pass for one that did.
    unsigned char back[dxKOBLI_REPORT_DATA_SIZE] = {};
    if (!m_Hid.GetFeature(back, REPORT_ID))
        return lost(dxProgramResult::ReadBackFailed);
    const dxKobliRecord kept = dxKobliRecord::Decode(back);
    result.notKept = dxDifferingFields(sent, kept);
    m_Config = kept;
    NoteLinkedNode();
    if (!result.notKept.empty())
    {
        m_UserSettings = true;
        result.status = dxProgramResult::NotKept;
        return result;
    }
    SettingsNowTheNodes();
    return result;
}

std::vector<dxKobliProblem> dxKobli::RefusedNodeValues() const
{
    std::vector<dxKobliProblem> refused;
    if (!m_HasNodeRecord)
        return refused;
    // The node's values alone, on a scratch object, whatever the properties hold now.
    dxKobli node;
    node.TakeSettingsFrom(m_Config);
    for (const dxKobliProblem& problem : node.Validate())
        if (!problem.check.IsValid())
            refused.push_back(problem);
    const auto unheld = [&refused](dxKobliField field, const wxString& why) {
        for (const dxKobliProblem& p : refused)
            if (p.field == field)
                return;
        refused.push_back({field, {dxFieldCheck::Invalid, why}});
    };
    const dxKobliField universes[] = {dxKobliField::Port1Universe, dxKobliField::Port2Universe};
    const dxKobliField modes[] = {dxKobliField::Port1Mode, dxKobliField::Port2Mode};
    for (std::size_t i = 0; i < m_Config.m_Ports.size() && i < 2; ++i)
    {
        const dxKobliPortRecord& port = m_Config.m_Ports[i];
        int type = 0;
        unsigned id = 0;
        if (!dxDecodeUniverseWord(port.m_Universe, type, id))
            unheld(universes[i], wxString::Format(_("The Kobli holds the universe word %u, which names no protocol."),
                                                  unsigned(port.m_Universe)));
        if (port.m_Mode != dxKOBLI_MODE_INPUT && port.m_Mode != dxKOBLI_MODE_OUTPUT)
            unheld(modes[i], wxString::Format(_("The Kobli holds the port mode %u, which is neither input (%u) nor "
                                                "output (%u)."),
                                              unsigned(port.m_Mode), unsigned(dxKOBLI_MODE_INPUT),
                                              unsigned(dxKOBLI_MODE_OUTPUT)));
    }
    return refused;
}

bool dxKobli::Program()
{
    return ProgramAndVerify().Ok();
}

std::vector<dxKobliProblem> dxKobli::Validate() const
{
    // In the order the pages come, so the list reads as the user walks the wizard. The
    // table is fixed: its order is found once (a rig plan validates every row).
    static const std::vector<const dxSettingInfo*> checked = [] {
        std::vector<const dxSettingInfo*> rows;
        for (const dxSettingInfo& s : dxSETTINGS)
            if (s.check)
                rows.push_back(&s);
        std::stable_sort(rows.begin(), rows.end(),
                         [](const dxSettingInfo* a, const dxSettingInfo* b) { return a->page < b->page; });
        return rows;
    }();
    std::vector<dxKobliProblem> problems;
    for (const dxSettingInfo* s : checked)
    {
        const dxFieldCheck check = CheckField(s->field);
        if (check.level != dxFieldCheck::Valid)
            problems.push_back({s->field, check});
    }
    return problems;
}

bool dxKobli::IsProgrammable() const
{
    for (const dxKobliProblem& problem : Validate())
        if (!problem.check.IsValid())
            return false;
    return true;
}

dxFieldCheck dxKobli::CheckField(dxKobliField field) const
{
    // What the field shows counts: a typed number no value holds, before the value.
    for (const dxKobliProblem& p : m_EntryProblems)
        if (p.field == field)
            return p.check;
    const dxSettingInfo& s = dxSettingOf(field);
    const dxFieldCheck check = s.check ? s.check(*this) : dxFieldCheck();
    if (check.level != dxFieldCheck::Valid || !m_HasNodeRecord)
        return check;
    // A port value the node holds that no property can: the page shows what would be
    // sent instead, marked, until the user sets that field.
    const int port = field == dxKobliField::Port1Mode || field == dxKobliField::Port1Universe   ? 0
                     : field == dxKobliField::Port2Mode || field == dxKobliField::Port2Universe ? 1
                                                                                                : -1;
    if (port < 0)
        return check;
    const dxKobliPortRecord& held = m_Config.m_Ports[std::size_t(port)];
    wxString why;
    int type = 0;
    unsigned id = 0;
    if ((field == dxKobliField::Port1Mode || field == dxKobliField::Port2Mode) && held.m_Mode != dxKOBLI_MODE_INPUT &&
        held.m_Mode != dxKOBLI_MODE_OUTPUT)
        why = wxString::Format(_("The Kobli holds the port mode %u, which is neither input (%u) nor output (%u)."),
                               unsigned(held.m_Mode), unsigned(dxKOBLI_MODE_INPUT), unsigned(dxKOBLI_MODE_OUTPUT));
    else if ((field == dxKobliField::Port1Universe || field == dxKobliField::Port2Universe) &&
             !dxDecodeUniverseWord(held.m_Universe, type, id))
        why = wxString::Format(_("The Kobli holds the universe word %u, which names no protocol."),
                               unsigned(held.m_Universe));
    if (why.empty())
        return check;
    const std::vector<dxKobliField> user = GetUserFields();
    if (Contains(user, field))
        return check;
    return {dxFieldCheck::Warning, why};
}

wxString dxKobli::CheckStoredValue(const bxProperty& property, const wxString& text) const
{
    // The lookup only compares addresses.
    const dxSettingInfo* s = dxSettingOfProperty(const_cast<dxKobli&>(*this), property);
    return s ? dxCodecOf(*s).checkStored(text) : wxString();
}

wxString dxProgramResult::Message() const
{
    wxString text;
    switch (status)
    {
    case Programmed:
        return text;
    case NotConnected:
    case SendFailed:
        return _("The Kobli was not programmed: it did not accept the settings or is no longer connected.\n\n"
                 "Your settings are kept. You can save them to a file, or connect the Kobli and press "
                 "\"Program and Exit\" again.");
    case ReadBackFailed:
        // The record went out: "not programmed" would be false, "programmed" unproven.
        return _("The settings were written to the Kobli, but it did not report them back, so they are not "
                 "confirmed.\n\nRead the Kobli again by unplugging and replugging it, or press \"Program and Exit\" "
                 "again. Your settings are kept.");
    case InvalidSettings:
        text = _("Nothing was programmed. Please correct these settings first:") + "\n";
        for (const dxKobliProblem& problem : problems)
            text += "\n- " + wxString::Format(_("%s: %s"), dxFieldDescription(problem.field), problem.check.why);
        return text;
    case NotKept:
        // Everything else is on the node now (its read-back shows it): say so.
        text = _("The settings were written to the Kobli, but it did not keep these:") + "\n";
        for (dxKobliField field : notKept)
            text += "\n- " + dxFieldDescription(field);
        text += "\n\n" + _("It kept all the other settings. Your settings are kept; press \"Program and Exit\" to try "
                           "again.");
        return text;
    }
    return text;
}

wxString dxProgramResult::Summary() const
{
    wxString text;
    switch (status)
    {
    case Programmed:
        return _("Programmed and verified.");
    case NotConnected:
    case SendFailed:
        return _("Not programmed: the Kobli did not accept the settings.");
    case InvalidSettings:
        return _("Nothing was programmed: some settings need correcting first.");
    case ReadBackFailed:
        return _("Written, but not confirmed: the Kobli did not report its settings back.");
    case NotKept:
        for (dxKobliField field : notKept)
            text += (text.empty() ? "" : ", ") + dxFieldDescription(field);
        return wxString::Format(_("Written, but the Kobli did not keep: %s. It kept the other settings."), text);
    }
    return text;
}
