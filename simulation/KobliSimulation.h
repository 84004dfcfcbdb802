// Simulated Kobli nodes for running the wizard without hardware: a HID binding that
// lists the nodes with the node's USB identifiers, answering feature report 0.
//
// Two kinds of node:
// - in memory, starting with factory settings (a demo);
// - backed by a file holding the 64-byte data part of the report: the node is
//   plugged in while the file exists, a get reads the file, a set replaces it
//   atomically (temporary file in the same folder, then rename), and a file that
//   is not exactly 64 bytes makes the exchange fail.
//
// Both apply a record they are sent and report it back when read, as the real node
// does, unless a fault knob (dxKobliFaults) makes them misbehave for a test.
#pragma once

#include "simulation/HidSimulated.h"
#include "device/KobliRules.h"
#include "device/FileNode.h"

#include <wx/string.h>

#include <memory>
#include <vector>

// Ways a simulated node can fail to take what it is sent.
struct dxKobliFaults
{
    std::vector<dxKobliField> drop;   // these keep their old values on a set
    std::vector<dxKobliField> alter;  // these are stored with other values than sent
    bool failReadBack = false;        // the first get after each set fails

    // The 64-byte block the node keeps when `sent` arrives while it holds `old`.
    void Apply(const unsigned char* old, unsigned char* sent) const;
    // Reads the knobs from a text such as "drop led", "alter port1.universe" or
    // "fail-readback" (one per line; fields named by their command-line keys, see
    // dxFieldKey). Every line counts; a field named twice counts once. Unknown lines
    // are ignored.
    static dxKobliFaults Parse(const wxString& text);
};

// A node wrapped with fault knobs: passes every exchange to `inner`, applying the
// knobs on the way.
class dxKobliFaultyNode : public dxHidSimNode
{
public:
    explicit dxKobliFaultyNode(std::shared_ptr<dxHidSimNode> inner) : m_Inner(std::move(inner)) {}
    bool GetFeature(unsigned char reportId, unsigned char* data, std::size_t length) override;
    bool SetFeature(unsigned char reportId, const unsigned char* data, std::size_t length) override;

    dxKobliFaults faults;

private:
    std::shared_ptr<dxHidSimNode> m_Inner;
    bool m_JustSet = false;
};

// The node behind a file. Only report ID 0 is answered. Fault knobs come from a text
// file beside it, "<path>.fault" (see dxKobliFaults::Parse), read at each set, so a
// test can make the running program's node misbehave.
class dxHidFileNode : public dxHidSimNode
{
public:
    explicit dxHidFileNode(const wxString& path) : m_Path(path), m_Access(path) {}

    // True when the file exists (the node counts as plugged in).
    bool IsPresent() const;
    // Copies the file's 64 bytes into data (a shorter data part takes the beginning,
    // a longer one is zero beyond 64). False when the file is missing, unreadable
    // or not exactly 64 bytes; data then stays zero.
    bool GetFeature(unsigned char reportId, unsigned char* data, std::size_t length) override;
    // Replaces the file with the data part cut or zero-padded to 64 bytes. False,
    // leaving the file as it was, when the file is missing or not exactly 64 bytes
    // (the node is gone or broken) or when it cannot be replaced. A file removed
    // meanwhile stays removed: the node was unplugged (POSIX; the replacement is an
    // exchange that fails when there is nothing to exchange with).
    bool SetFeature(unsigned char reportId, const unsigned char* data, std::size_t length) override;

    const wxString& GetPath() const { return m_Path; }
    // An advisory lock on the node's file (POSIX), taken again on the file that
    // replaces it at each set, so that it covers the node for as long as it is held.
    // Windows: a lock named after the file's full path (dxNamedLock).
    dxHidLock TryLock() override;
    void Unlock() override;
    // Why the last get failed: "No such device", "the report is N bytes, not 64", ...
    std::string LastErrorText() const override { return m_LastError; }
    ~dxHidFileNode() override { Unlock(); }

private:
    wxString m_Path;
    bool m_FailNextGet = false;
    std::string m_LastError;
    dxFileNodeAccess m_Access;
};

class dxKobliSimulation : public dxHidPlatform
{
public:
    // An in-memory node with factory settings, always plugged in.
    dxKobliSimulation();
    // A node backed by the file at path (see above). The file is not touched here.
    explicit dxKobliSimulation(const wxString& path);
    // One file-backed node per path, listed in this order (each as "sim:PATH"); the
    // same path given twice is one node.
    explicit dxKobliSimulation(const std::vector<wxString>& paths);
    ~dxKobliSimulation() override;

    // The 64-byte data part of a node fresh from the factory: the wizard's
    // defaults with a locally administered hardware address and serial number 1.
    static void FactoryBlock(unsigned char* block64);

    // The in-memory node (null for a file-backed simulation).
    const std::shared_ptr<dxHidMemoryNode>& MemoryNode() const { return m_MemoryNode; }
    // The binding underneath, for its knobs and observations.
    dxHidSimulated& Binding() { return m_Binding; }

    // A file-backed node is listed only while its file exists; when the file is
    // gone, the interface is unplugged, so a link open on it fails from then on. A
    // file that comes back is plugged in again at the end of the list.
    std::vector<dxHidInterfaceInfo> Enumerate() override;
    std::unique_ptr<dxHidHandle> Open(const dxHidInterfaceInfo& info, dxHidOpenError& error) override;
    bool Matches(const dxHidInterfaceInfo& info, uint16_t vendorId, uint16_t productId) const override;
    // File-backed nodes: their files' entries in their folder (written, moved,
    // removed; with several files, every entry whose name starts as all of theirs
    // do); files in different folders, or the in-memory node: nothing.
    dxHidWatchTarget GetWatchTarget() const override;

private:
    dxHidSimulated m_Binding;
    std::shared_ptr<dxHidMemoryNode> m_MemoryNode;
    struct FileSlot
    {
        std::shared_ptr<dxHidFileNode> node;
        std::shared_ptr<dxHidSimInterface> iface;  // null while the file is absent
    };
    std::vector<FileSlot> m_Files;
    std::shared_ptr<dxHidSimInterface> m_Interface;  // the in-memory node's
};
