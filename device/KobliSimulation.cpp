/*
 * Simulates a Kobli node for the HID layer, either held in memory from a factory block or kept in
 * a file that holds exactly one report's data block. dxKobliFaults are read from text and change
 * what a set stores: drop keeps a field's old value, alter stores another valid value, and
 * fail-readback makes the next get fail. dxKobliFaultyNode puts those faults in front of another
 * node, while dxHidFileNode reads them from "<path>.fault" on every set. dxKobliSimulation
 * registers the node with its binding: the memory node at once, the file node in Enumerate
 * whenever its file appears.
 */
#include "device/KobliSimulation.h"

#include "device/DeviceIds.h"
#include "device/KobliRecord.h"
#include "device/KobliSettings.h"
#include "Object/SafeFile.h"

#include <wx/ffile.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/tokenzr.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Every read, write, fault and copy here works on blocks of this size; shorter data is zero-padded
// and longer data is cut to it.
constexpr std::size_t BLOCK = dxKOBLI_REPORT_DATA_SIZE;

// Reads the file into block when it holds exactly BLOCK bytes.
bool ReadBlock(const wxString& path, unsigned char* block)
{
    wxLogNull quiet;  // a missing node is an ordinary state, not an error to show
    wxFile file;
    if (!wxFileExists(path) || !file.Open(path, wxFile::read))
        return false;
    if (file.Length() != static_cast<wxFileOffset>(BLOCK))
        return false;
    // Reading one byte past the block must return 0, so a file that grew after Length was checked
    // is refused rather than read in part.
    unsigned char extra = 0;
    return file.Read(block, BLOCK) == static_cast<ssize_t>(BLOCK) && file.Read(&extra, 1) == 0;
}

}  // namespace

// Parse sets both flags from a single verb, so at most one is true. Drop copies the field from
// `old` back into `sent`, as if the node ignored it; alter changes the field in `sent` alone.
void dxKobliFaults::Apply(const unsigned char* old, unsigned char* sent) const
{
    if (!dropField && !alterField)
        return;
    if (dropField)
        dxCopyRecordField(field, old, sent);
    else
        dxAlterRecordField(field, sent);
}

// Each trimmed line is "fail-readback", "drop <key>" or "alter <key>", and any other line or
// unknown key is skipped. A later drop or alter replaces an earlier one: "drop port1.universe"
// followed by "alter port1.universe" leaves only the alter.
dxKobliFaults dxKobliFaults::Parse(const wxString& text)
{
    dxKobliFaults faults;
    wxStringTokenizer lines(text, "\r\n", wxTOKEN_STRTOK);
    while (lines.HasMoreTokens())
    {
        const wxString line = lines.GetNextToken().Trim().Trim(false);
        if (line == "fail-readback")
        {
            faults.failReadBack = true;
            continue;
        }
        // A line with no space gives the whole line as the verb and an empty key, which is
        // skipped; extra spaces before the key are trimmed away.
        const wxString verb = line.BeforeFirst(' ');
        const wxString word = line.AfterFirst(' ').Trim(false);
        dxKobliField field;
        if ((verb != "drop" && verb != "alter") || !dxFieldFromKey(word.ToStdString(), field))
            continue;
        faults.field = field;
        faults.dropField = verb == "drop";
        faults.alterField = verb == "alter";
    }
    return faults;
}

// Only the first get after a set that succeeded fails, and any get clears the mark, so later reads
// work again.
bool dxKobliFaultyNode::GetFeature(unsigned char reportId, unsigned char* data, std::size_t length)
{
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
    unsigned char old[BLOCK] = {};
    unsigned char sent[BLOCK] = {};
    std::memcpy(sent, data, std::min(length, BLOCK));
    // Drop needs the node's current block to restore the field from. The get's result is not
    // checked, so when it fails `old` stays zeroed.
    if (faults.dropField)
        m_Inner->GetFeature(reportId, old, BLOCK);
    faults.Apply(old, sent);
    // Storing the result means fail-readback only follows a set that the inner node accepted.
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
    // Set by SetFeature from the fault file; this one get fails, and the flag is cleared.
    if (m_FailNextGet)
    {
        m_FailNextGet = false;
        return false;
    }
    unsigned char block[BLOCK];
    if (!ReadBlock(m_Path, block))
        return false;
    // When `length` exceeds the block, the rest of `data` is left as it was.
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
    if (!ReadBlock(m_Path, block))
        return false;
    unsigned char sent[BLOCK] = {};
    std::memcpy(sent, data, std::min(length, BLOCK));
    dxKobliFaults faults;
    {
        wxLogNull quiet;
        wxFFile knobs;
        wxString text;
        if (wxFileExists(m_Path + ".fault") && knobs.Open(m_Path + ".fault", "rb") && knobs.Length() < 4096 &&
            knobs.ReadAll(&text))
            faults = dxKobliFaults::Parse(text);
    }
    // The file's current contents act as the old block that drop restores from.
    faults.Apply(block, sent);
    // The whole block is written, zero-padded past `length`, so the file keeps exactly the size
    // ReadBlock accepts.
    if (!bxWriteFileSafely(m_Path, sent, BLOCK))
        return false;
    m_FailNextGet = faults.failReadBack;
    return true;
}

dxKobliSimulation::dxKobliSimulation() : m_MemoryNode(std::make_shared<dxHidMemoryNode>())
{
    // The memory node is plugged in from the start; a file node is only added by Enumerate once
    // its file exists.
    FactoryBlock(m_MemoryNode->block.data());
    m_Interface = m_Binding.Add("sim:kobli", dxKOBLI_VENDOR_ID, dxKOBLI_PRODUCT_ID, m_MemoryNode);
}

dxKobliSimulation::dxKobliSimulation(const wxString& path) : m_FileNode(std::make_shared<dxHidFileNode>(path))
{
}

dxKobliSimulation::~dxKobliSimulation() = default;

// Clearing the block first leaves every byte that Encode does not write as zero.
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
    std::memset(block64, 0, BLOCK);
    c.Encode(block64);
}

std::vector<dxHidInterfaceInfo> dxKobliSimulation::Enumerate()
{
    // Deleting the file unplugs the node and recreating it plugs it in again, each seen at the
    // next Enumerate.
    if (m_FileNode)
    {
        const bool present = m_FileNode->IsPresent();
        if (present && !m_Interface)
            m_Interface = m_Binding.Add("sim:" + std::string(m_FileNode->GetPath().utf8_str()), dxKOBLI_VENDOR_ID,
                                        dxKOBLI_PRODUCT_ID, m_FileNode);
        else if (!present && m_Interface)
        {
            m_Binding.Unplug(m_Interface);
            m_Interface.reset();
        }
    }
    return m_Binding.Enumerate();
}

std::unique_ptr<dxHidHandle> dxKobliSimulation::Open(const dxHidInterfaceInfo& info, dxHidOpenError& error)
{
    return m_Binding.Open(info, error);
}

namespace {
// A path as the file system's own bytes (UTF-8 on Windows, whose calls take wide text).
std::string PathBytes(const wxString& path)
{
#ifdef _WIN32
    return std::string(path.utf8_str());
#else
    return std::string(path.fn_str());
#endif
}
}  // namespace

dxHidWatchTarget dxKobliSimulation::GetWatchTarget() const
{
    dxHidWatchTarget target;
    if (!m_FileNode)
        return target;
    const wxFileName file(m_FileNode->GetPath());
    target.kind = dxHidWatchTarget::FOLDER;
    // A bare file name has an empty folder, so the current folder "." is watched instead.
    target.folder = file.GetPath().empty() ? std::string(".") : PathBytes(file.GetPath());
    target.name = PathBytes(file.GetFullName());
    target.contentChanges = true;
    return target;
}

bool dxKobliSimulation::Matches(const dxHidInterfaceInfo& info, uint16_t vendorId, uint16_t productId) const
{
    return m_Binding.Matches(info, vendorId, productId);
}
