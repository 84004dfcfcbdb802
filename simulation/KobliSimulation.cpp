/*
 * Builds simulated Kobli nodes on top of dxHidSimulated. The default constructor adds one
 * in-memory node holding the factory block; the path constructors only record FileSlots, and
 * Enumerate adds or unplugs each slot's interface as its file appears or disappears. A file node's
 * get reads the file through ReadBlock. A set checks the file, reads "<path>.fault", applies those
 * knobs with dxKobliFaults::Apply, then replaces the file through dxFileNodeAccess.
 * dxKobliFaultyNode applies the same knobs from memory around any inner node. Open refuses
 * unreadable files before delegating to the binding.
 */
#include "simulation/KobliSimulation.h"

#include "device/DeviceIds.h"
#include "device/KobliRecord.h"
#include "device/KobliSettings.h"
#include "device/SafeFile.h"

#include <wx/ffile.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/tokenzr.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t BLOCK = dxKOBLI_REPORT_DATA_SIZE;

// Reads the file into block when it holds exactly BLOCK bytes.
// Reads the node's 64 bytes; false with `why` (when given) saying what is wrong.
bool ReadBlock(const wxString& path, unsigned char* block, std::string* why = nullptr)
{
    wxLogNull quiet;  // a missing node is an ordinary state, not an error to show
    wxFile file;
    // Returns false so every check can end with a single return while still filling `why` when
    // asked.
    const auto fail = [why](const std::string& text) {
        if (why)
            *why = text;
        return false;
    };
    if (!wxFileExists(path) || !file.Open(path, wxFile::read))
        return fail("No such device");
    const wxFileOffset size = file.Length();
    if (size != static_cast<wxFileOffset>(BLOCK))
        return fail("the report is " + std::to_string(static_cast<long long>(size)) + " bytes, not " +
                    std::to_string(BLOCK));
    unsigned char extra = 0;
    // The extra one-byte read must find nothing: a file that grew after the size check counts as
    // an I/O error instead of being silently cut.
    if (file.Read(block, BLOCK) != static_cast<ssize_t>(BLOCK) || file.Read(&extra, 1) != 0)
        return fail("Input/output error");
    return true;
}

}  // namespace

// Dropped fields are copied back from `old` first, then altered fields are changed in `sent`; a
// field in both lists therefore ends up altered from its old value.
void dxKobliFaults::Apply(const unsigned char* old, unsigned char* sent) const
{
    if (drop.empty() && alter.empty())
        return;
    for (dxKobliField field : drop)
        dxCopyRecordField(field, old, sent);
    for (dxKobliField field : alter)
        dxAlterRecordField(field, sent);
}

dxKobliFaults dxKobliFaults::Parse(const wxString& text)
{
    dxKobliFaults faults;
    // wxTOKEN_STRTOK skips empty tokens, so blank lines and CRLF pairs yield nothing.
    wxStringTokenizer lines(text, "\r\n", wxTOKEN_STRTOK);
    while (lines.HasMoreTokens())
    {
        const wxString line = lines.GetNextToken().Trim().Trim(false);
        if (line == "fail-readback")
        {
            faults.failReadBack = true;
            continue;
        }
        // The verb is the text before the first space and the key is the rest with leading spaces
        // trimmed: "drop   led" gives "drop" and "led".
        const wxString verb = line.BeforeFirst(' ');
        const wxString word = line.AfterFirst(' ').Trim(false);
        dxKobliField field;
        if ((verb != "drop" && verb != "alter") || !dxFieldFromKey(word.ToStdString(), field))
            continue;
        // Altering one field twice would give it back its value.
        std::vector<dxKobliField>& list = verb == "drop" ? faults.drop : faults.alter;
        if (std::find(list.begin(), list.end(), field) == list.end())
            list.push_back(field);
    }
    return faults;
}

bool dxKobliFaultyNode::GetFeature(unsigned char reportId, unsigned char* data, std::size_t length)
{
    // m_JustSet is cleared on every get, so only the first get after a successful set fails.
    if (m_JustSet && faults.failReadBack)
    {
        m_JustSet = false;
        return false;
    }
    m_JustSet = false;
    return m_Inner->GetFeature(reportId, data, length);
}

bool dxKobliFaultyNode::SetFeature(unsigned char reportId, const unsigned char* data, std::size_t length)
{
    // Both buffers start zeroed, so a data part shorter than 64 bytes is zero-padded before the
    // knobs apply.
    unsigned char old[BLOCK] = {};
    unsigned char sent[BLOCK] = {};
    std::memcpy(sent, data, std::min(length, BLOCK));
    // The old block is fetched only when fields are dropped, since only dropping needs it.
    if (!faults.drop.empty())
        m_Inner->GetFeature(reportId, old, BLOCK);
    faults.Apply(old, sent);
    // m_JustSet becomes true only when the inner set succeeds, so a failed set arms no read-back
    // fault.
    m_JustSet = m_Inner->SetFeature(reportId, sent, std::min(length, BLOCK));
    return m_JustSet;
}

bool dxHidFileNode::IsPresent() const
{
    wxLogNull quiet;
    return wxFileExists(m_Path);
}

bool dxHidFileNode::GetFeature(unsigned char reportId, unsigned char* data, std::size_t length)
{
    if (reportId != 0)
        return false;
    m_LastError.clear();
    // Armed by the previous SetFeature from the fault file's fail-readback line.
    if (m_FailNextGet)
    {
        m_FailNextGet = false;
        m_LastError = "Input/output error";  // the read-back fault: as a node that stops answering
        return false;
    }
    unsigned char block[BLOCK];
    // ReadBlock writes its reason straight into m_LastError.
    if (!ReadBlock(m_Path, block, &m_LastError))
        return false;
    std::memcpy(data, block, std::min(length, BLOCK));
    return true;
}

bool dxHidFileNode::SetFeature(unsigned char reportId, const unsigned char* data, std::size_t length)
{
    if (reportId != 0)
        return false;
    // A node whose file is gone has been unplugged; one whose file is damaged
    // refuses, as it would refuse a get.
    unsigned char block[BLOCK];
    // The current file content serves as `old` for dropped fields.
    if (!ReadBlock(m_Path, block))
        return false;
    unsigned char sent[BLOCK] = {};
    std::memcpy(sent, data, std::min(length, BLOCK));
    // Knobs are read afresh at each set; a missing, unopenable or 4096-byte-or-longer fault file
    // means no faults.
    dxKobliFaults faults;
    {
        wxLogNull quiet;
        wxFFile knobs;
        wxString text;
        if (wxFileExists(m_Path + ".fault") && knobs.Open(m_Path + ".fault", "rb") && knobs.Length() < 4096 &&
            knobs.ReadAll(&text))
            faults = dxKobliFaults::Parse(text);
    }
    faults.Apply(block, sent);
    // On a failed replace, m_FailNextGet keeps its earlier value.
    if (!m_Access.Replace(sent, BLOCK))
        return false;
    // Assigned even when false, so removing the fail-readback line stops the fault at the next
    // set.
    m_FailNextGet = faults.failReadBack;
    return true;
}

dxHidLock dxHidFileNode::TryLock()
{
    return m_Access.TryLock();
}

void dxHidFileNode::Unlock()
{
    m_Access.Unlock();
}

dxKobliSimulation::dxKobliSimulation() : m_MemoryNode(std::make_shared<dxHidMemoryNode>())
{
    FactoryBlock(m_MemoryNode->block.data());
    m_Interface = m_Binding.Add("sim:kobli", dxKOBLI_VENDOR_ID, dxKOBLI_PRODUCT_ID, m_MemoryNode);
}

dxKobliSimulation::dxKobliSimulation(const wxString& path) : dxKobliSimulation(std::vector<wxString>{path})
{
}

// Duplicates are recognised by exact path text. No interface is added here; Enumerate adds it once
// the file exists.
dxKobliSimulation::dxKobliSimulation(const std::vector<wxString>& paths)
{
    for (const wxString& path : paths)
        if (std::none_of(m_Files.begin(), m_Files.end(),
                         [&path](const FileSlot& slot) { return slot.node->GetPath() == path; }))
            m_Files.push_back({std::make_shared<dxHidFileNode>(path), nullptr});
}

dxKobliSimulation::~dxKobliSimulation() = default;

void dxKobliSimulation::FactoryBlock(unsigned char* block64)
{
    dxKobliRecord c;
    c.m_Flags = dxKOBLI_FLAG_REMOTE | dxKOBLI_FLAG_DHCP_SERVER;
    c.SetName("My Kobli");
    c.m_MacAddress = {0x02, 0x4B, 0x4F, 0x00, 0x00, 0x01};  // locally administered
    c.m_SerialNumber = 1;
    for (dxKobliPortRecord& port : c.m_Ports)
    {
        port.m_Mode = port.m_ModeRepeated = dxKOBLI_MODE_OUTPUT;
        dxEncodeUniverseWord(dxUNIVERSE_ARTNET, 0, port.m_Universe);
    }
    // Zeroing first leaves any byte Encode does not write as zero.
    std::memset(block64, 0, BLOCK);
    c.Encode(block64);
}

// A file that returns gets a new interface appended at the end; handles opened before stay on the
// old, unplugged one and keep failing.
std::vector<dxHidInterfaceInfo> dxKobliSimulation::Enumerate()
{
    for (FileSlot& slot : m_Files)
    {
        const bool present = slot.node->IsPresent();
        if (present && !slot.iface)
            slot.iface = m_Binding.Add("sim:" + std::string(slot.node->GetPath().utf8_str()), dxKOBLI_VENDOR_ID,
                                       dxKOBLI_PRODUCT_ID, slot.node);
        else if (!present && slot.iface)
        {
            m_Binding.Unplug(slot.iface);
            slot.iface.reset();
        }
    }
    return m_Binding.Enumerate();
}

// ReadDenied fills error.text; only listed file slots are checked, and everything else goes to the
// binding.
std::unique_ptr<dxHidHandle> dxKobliSimulation::Open(const dxHidInterfaceInfo& info, dxHidOpenError& error)
{
    // A node file this user may not read is a node without access, as a hidraw node
    // without the udev rule is.
    for (const FileSlot& slot : m_Files)
        if (slot.iface && slot.iface->info.path == info.path &&
            dxFileNodeAccess::ReadDenied(slot.node->GetPath(), error.text))
        {
            error.reason = dxHID_OPEN_DENIED;
            return nullptr;
        }
    return m_Binding.Open(info, error);
}

// Two files "a/node1" and "a/node2" give folder "a", name "node" with namePrefix set; one file
// gives its full name without the prefix flag. Files in different folders return the default
// target.
dxHidWatchTarget dxKobliSimulation::GetWatchTarget() const
{
    dxHidWatchTarget target;
    if (m_Files.empty())
        return target;
    const wxFileName first(m_Files.front().node->GetPath());
    std::string name = bxPathBytes(first.GetFullName());
    for (const FileSlot& slot : m_Files)
    {
        const wxFileName file(slot.node->GetPath());
        if (file.GetPath() != first.GetPath())
            return target;  // the timer looks for them
        const std::string other = bxPathBytes(file.GetFullName());
        std::size_t common = 0;
        while (common < name.size() && common < other.size() && name[common] == other[common])
            ++common;
        if (common < name.size())
        {
            name.resize(common);
            target.namePrefix = true;
        }
    }
    target.kind = dxHidWatchTarget::FOLDER;
    target.folder = first.GetPath().empty() ? std::string(".") : bxPathBytes(first.GetPath());
    target.name = name;
    target.contentChanges = true;
    return target;
}

// Delegates so that SetMatchOnPath on Binding() takes effect here.
bool dxKobliSimulation::Matches(const dxHidInterfaceInfo& info, uint16_t vendorId, uint16_t productId) const
{
    return m_Binding.Matches(info, vendorId, productId);
}
