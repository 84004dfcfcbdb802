// The nodes present: --list, the choice among several nodes (--serial), and how a node that cannot
// be opened is named.
#include "cli/HeadlessSteps.h"

namespace dxHeadless {

// Every listed interface with the node's identifiers, each with whether it opens.
std::vector<dxHidMatch> MatchingNodes()
{
    return dxHidDevice().ListMatching(dxKOBLI_VENDOR_ID, dxKOBLI_PRODUCT_ID);
}

bool NodePresent()
{
    return !MatchingNodes().empty();
}

wxString NoSuchSerial(unsigned long serial)
{
    return wxString::Format(_("no Kobli with serial %lu is plugged in (see --list)"), serial);
}

// "permission denied (Permission denied)": the link's reason and the system's own text.
std::string OpenReason(const dxHidOpenError& error)
{
    return dxHidOpenReasonName(error.reason) + (error.text.empty() ? "" : " (" + error.text + ")");
}

// "cannot be opened: permission denied (Permission denied)", the field of --list,
// which stays the same in every language.
std::string OpenFailure(const dxHidOpenError& error)
{
    return "cannot be opened: " + OpenReason(error);
}

// The same as prose in the user's language, with the system's own text after it.
wxString OpenFailureText(const dxHidOpenError& error, bool present)
{
    wxString reason;
    switch (error.reason)
    {
    case dxHID_OPEN_DENIED:
        reason = _("permission denied");
        break;
    case dxHID_OPEN_BUSY:
        reason = _("busy");
        break;
    case dxHID_OPEN_GONE:
        reason = _("gone");
        break;
    case dxHID_OPEN_OK:
    case dxHID_OPEN_OTHER:
        reason = _("other");
        break;
    }
    const wxString text = dxFromBytes(error.text);
    if (present)
        return text.empty() ? wxString::Format(_("a Kobli is present but cannot be opened: %s"), reason)
                            : wxString::Format(_("a Kobli is present but cannot be opened: %s (%s)"), reason, text);
    return text.empty() ? wxString::Format(_("cannot be opened: %s"), reason)
                        : wxString::Format(_("cannot be opened: %s (%s)"), reason, text);
}

// A node's path as --list shows it: the bytes the system gave, each one that is no
// text as \xNN. A simulated node's path is UTF-8 text in which such bytes are kept
// as private-use characters; they are turned back into the bytes first.
std::string ShownPath(const std::string& path)
{
    const wxString text = wxString::FromUTF8(path.c_str(), path.size());
    return dxShown(text.empty() ? path : dxBytes(text));
}

// Every node present, each read through the link and the device object as the wizard
// reads one: the link opens the first node only, the list shows them all.
std::vector<ListedNode> ListNodes()
{
    std::vector<ListedNode> nodes;
    for (const dxKobliNode& read : dxListNodes(nullptr))
    {
        ListedNode node;
        node.path = read.info.path;
        // An interface that opened when listed may have gone or been taken since.
        if (read.error.reason != dxHID_OPEN_OK)
            node.reason = OpenFailure(read.error);
        else if (!read.read)
            node.reason = "cannot be read" + (read.readError.empty() ? "" : " (" + read.readError + ")");
        else
        {
            node.readable = true;
            node.serial = read.serial;
            node.name = dxToUtf8(read.name);
        }
        nodes.push_back(node);
    }
    return nodes;
}

int RunList(const dxOptions& options, std::ostream& out, std::ostream& err)
{
    const std::vector<ListedNode> nodes = ListNodes();
    bool anyReadable = false;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const ListedNode& n : nodes)
    {
        anyReadable = anyReadable || n.readable;
        nlohmann::ordered_json j;
        j["path"] = n.path;
        if (n.readable)
        {
            j["serial"] = n.serial;
            j["name"] = n.name;
            if (!options.json)
                out << ShownPath(n.path) << '\t' << n.serial << '\t' << dxShown(n.name) << '\n';
        }
        else
        {
            j["error"] = n.reason;
            if (!options.json)
                out << ShownPath(n.path) << "\t-\t" << dxShown(n.reason) << '\n';
        }
        list.push_back(j);
    }
    if (options.json)
        out << dxJsonText(list) << '\n';
    if (nodes.empty())
        Say(err, _("no Kobli found"));
    else if (!anyReadable)
        Say(err, _("no Kobli can be opened"));
    return anyReadable ? dxEXIT_OK : dxEXIT_NO_NODE;
}

}  // namespace dxHeadless

using namespace dxHeadless;

int dxChooseNode(dxKobli& kobli, const dxOptions& options, std::ostream& err)
{
    if (options.hasSerial)
    {
        kobli.PickSerial(options.serial);
        return dxEXIT_OK;
    }
    const std::vector<ListedNode> nodes = ListNodes();
    // Only nodes that can be read are a choice: one that cannot be opened is named by
    // the command when it is the only one.
    const auto usable = std::count_if(nodes.begin(), nodes.end(), [](const ListedNode& n) { return n.readable; });
    if (usable < 2)
        return dxEXIT_OK;
    // Programming whichever came first could overwrite the wrong node's settings.
    Say(err, wxString::Format(wxPLURAL("%ld Kobli node is plugged in; choose one with --serial N:",
                                       "%ld Kobli nodes are plugged in; choose one with --serial N:", usable),
                              long(usable)));
    for (const ListedNode& n : nodes)
        err << "  " << ShownPath(n.path) << '\t' << (n.readable ? std::to_string(n.serial) : std::string("-")) << '\t'
            << dxShown(n.readable ? n.name : n.reason) << '\n';
    return dxEXIT_USAGE;
}
