#include "config/ConfigFile.h"

#include "device/SafeFile.h"
#include "PropertyGridBaseClasses/ObjectWithProperties.h"
#include "device/Kobli.h"

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <expat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

const char* const dxCONFIG_ROOT = "KobliConfig";
const char* const dxCONFIG_VERSION = "1.0";
const char* const dxCONFIG_DEVICE = "Kobli";
const char* const dxCONFIG_SUFFIX = ".kob";
const char* const dxCONFIG_WILDCARD = wxTRANSLATE("Kobli Configuration Files(*.kob)|*.kob");

namespace {

dxConfigResult Fail(dxConfigStatus status, const wxString& path, const wxString& message)
{
    dxConfigResult result;
    result.status = status;
    result.path = path;
    result.message = message;
    return result;
}

wxString LastSystemError()
{
    return wxSysErrorMsgStr(wxSysErrorCode());
}

enum class Nesting
{
    Ok,
    TooDeep,
    Doctype,
};

// What the depth check has seen so far.
struct NestingScan
{
    XML_Parser parser = nullptr;
    int depth = 0;
    int maxDepth = 0;
    Nesting result = Nesting::Ok;

    void Stop(Nesting why)
    {
        result = why;
        XML_StopParser(parser, XML_FALSE);
    }
};

// Judges element nesting and document type declarations with the XML parser's own
// events, before any tree is built: it reads characters in the file's own encoding
// (UTF-16 as well as UTF-8), so markup in comments, character data and attribute
// values counts as text, as it is. Malformed markup is left for the loader to reject.
Nesting ScanNesting(const char* d, std::size_t n, int maxDepth)
{
    NestingScan scan;
    scan.maxDepth = maxDepth;
    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate(nullptr), XML_ParserFree);
    if (!parser)
        return Nesting::TooDeep;  // nothing can be judged: refuse rather than let it through unseen
    scan.parser = parser.get();
    XML_SetUserData(parser.get(), &scan);
    XML_SetElementHandler(
        parser.get(),
        [](void* data, const XML_Char*, const XML_Char**) {
            auto* s = static_cast<NestingScan*>(data);
            if (++s->depth > s->maxDepth)
                s->Stop(Nesting::TooDeep);
        },
        [](void* data, const XML_Char*) { --static_cast<NestingScan*>(data)->depth; });
    // Entities declared in a document type could nest elements and text beyond what
    // the file shows; a Kobli configuration never declares one.
    XML_SetStartDoctypeDeclHandler(parser.get(), [](void* data, const XML_Char*, const XML_Char*, const XML_Char*,
                                                    int) { static_cast<NestingScan*>(data)->Stop(Nesting::Doctype); });
    XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
    // Fed in slices, so that a stop is seen soon (the size is capped before this).
    constexpr std::size_t SLICE = 4096;
    for (std::size_t at = 0; scan.result == Nesting::Ok;)
    {
        const std::size_t len = std::min(SLICE, n - at);
        const bool last = at + len >= n;
        if (XML_Parse(parser.get(), d + at, static_cast<int>(len), last ? XML_TRUE : XML_FALSE) != XML_STATUS_OK ||
            last)
            break;
        at += len;
    }
    return scan.result;
}

// What kind of thing is at path, as the message when it is not a regular file (a
// whole sentence with the path in it); empty for a regular file.
wxString NotRegularFile(const wxString& path)
{
    switch (bxKindOfFile(path))
    {
    case bxFileKind::Regular:
        break;
    case bxFileKind::Folder:
        return wxString::Format(_("\"%s\" is a folder, not a configuration file."), path);
    case bxFileKind::Pipe:
        return wxString::Format(_("\"%s\" is a pipe (FIFO), not a configuration file."), path);
    case bxFileKind::Device:
        return wxString::Format(_("\"%s\" is a device, not a configuration file."), path);
    case bxFileKind::Socket:
        return wxString::Format(_("\"%s\" is a socket, not a configuration file."), path);
    case bxFileKind::Other:
        return wxString::Format(_("\"%s\" is not a regular file, not a configuration file."), path);
    }
    return wxString();
}

// "Generic" for the element <Generic>, the object's own element for no category.
wxString ElementName(const bxProperty& p)
{
    return p.GetCategory().empty() ? wxString(dxCONFIG_DEVICE) : p.GetCategory();
}

// How a message names a setting: as Program's refusal does ("LED Address on the Options
// page") where the device model describes it, with the file's own names after it.
wxString Where(bxObjectWithProperties& device, const bxProperty& p)
{
    const wxString file = wxString::Format(_("\"%s\" in <%s>"), p.GetXmlName(), ElementName(p));
    if (auto* kobli = dynamic_cast<dxKobli*>(&device))
        if (const dxSettingInfo* s = dxSettingOfProperty(*kobli, p))
            return wxString::Format(_("%s on the %s page (%s)"), wxGetTranslation(s->label),
                                    wxGetTranslation(dxPageTitle(s->page)), file);
    return file;
}

// Every value present must be acceptable; each setting the writer writes must be
// present in at least one "Kobli" element (later ones may override earlier ones).
void CheckSettings(bxObjectWithProperties& device, wxXmlNode* root, const dxConfigValueCheck& check,
                   std::vector<wxString>& problems)
{
    for (bxProperty* p : *device.GetProperties())
    {
        if (p->IsCategory() || p->IsNoXml())
            continue;
        const wxString where = Where(device, *p);
        bool present = false;
        for (wxXmlNode* object = root->GetChildren(); object; object = object->GetNext())
        {
            if (object->GetType() != wxXML_ELEMENT_NODE || object->GetName() != dxCONFIG_DEVICE)
                continue;
            wxXmlNode* element = p->GetCategory().empty() ? object : nullptr;
            for (wxXmlNode* child = object->GetChildren(); child && !element; child = child->GetNext())
                if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == p->GetCategory())
                    element = child;
            wxString text;
            if (!element || !element->GetAttribute(p->GetXmlName(), &text))
                continue;
            present = true;
            const wxString why = check ? check(*p, text) : wxString();
            if (!why.empty())
                problems.push_back(wxString::Format(_("%s: %s"), where, why));
        }
        if (!present)
            problems.push_back(wxString::Format(_("%s is missing"), where));
    }
}

}  // namespace

wxString dxConfigSavePath(const wxString& path)
{
    return path.EndsWith(dxCONFIG_SUFFIX) ? path : path + dxCONFIG_SUFFIX;
}

dxConfigResult dxSaveConfiguration(bxObjectWithProperties& device, const wxString& requested)
{
    // File errors are reported in the result, not through the toolkit's log windows.
    wxLogNull quiet;
    const wxString path = dxConfigSavePath(requested);
    auto failed = [&path](const wxString& reason) {
        return Fail(dxConfigStatus::WriteFailed, path,
                    wxString::Format(_("The configuration could not be saved to \"%s\": %s. "
                                       "No file was changed."),
                                     path, reason));
    };

    wxXmlDocument document;
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, dxCONFIG_ROOT);
    root->AddAttribute("version", dxCONFIG_VERSION);
    document.SetRoot(root);  // the document owns the root from here on
    device.SaveToXml(root);

    wxMemoryOutputStream buffer;
    if (!document.Save(buffer, 2))
        return failed(_("the document could not be formatted"));
    const size_t size = buffer.GetSize();
    std::unique_ptr<char[]> bytes(new char[size ? size : 1]);
    buffer.CopyTo(bytes.get(), size);

    const wxFileName target(path);
    if (target.GetFullName().IsEmpty() || target.GetFullName() == dxCONFIG_SUFFIX)
        return failed(_("no file name was given"));
    wxString reason;
    if (!bxWriteFileSafely(path, bytes.get(), size, &reason))
    {
        // The file is written beside its target: a folder that takes no new files is the
        // reason, and the user has to know which folder.
        const wxString folder = target.GetPath().empty() ? wxString(".") : target.GetPath();
        if (!wxFileName::IsDirWritable(folder))
            reason = wxString::Format(_("the folder \"%s\" cannot be written to (%s)"), folder, reason);
        return failed(reason);
    }

    dxConfigResult result;
    result.path = path;
    return result;
}

namespace {

// The steps of a load, each refusing the file with its reason (and "Nothing was
// loaded.") as soon as something is wrong: false, with `failure` set.
class Loading
{
public:
    explicit Loading(const wxString& path) : m_Path(path), m_Nothing(_("Nothing was loaded.")) {}

    dxConfigResult failure;

    // The path names a regular file (a link that leads nowhere is told as such).
    bool FindFile();
    // The whole file, read at most one byte past the size limit.
    bool Read(std::vector<char>& bytes);
    // Elements nested within the limit and no document type declaration.
    bool CheckNesting(const std::vector<char>& bytes);
    // A well-formed document of this program's kind and version.
    bool Parse(const std::vector<char>& bytes, wxXmlDocument& document);
    // The one settings element under the root; no element twice within it.
    bool FindSettings(wxXmlNode* root, wxXmlNode*& settings);
    // Every value present acceptable, every setting present.
    bool CheckValues(bxObjectWithProperties& device, wxXmlNode* root, const dxConfigValueCheck& check);

private:
    bool Refuse(dxConfigStatus status, const wxString& message)
    {
        failure = Fail(status, m_Path, message);
        return false;
    }
    // Which of two elements would count is not clear (the first? the last?): refused.
    bool RefuseTwice(const wxString& name, const wxString& under)
    {
        return Refuse(dxConfigStatus::Ambiguous,
                      wxString::Format(_("The file \"%s\" holds <%s> twice in <%s>, so which settings count is not "
                                         "clear. %s"),
                                       m_Path, name, under, m_Nothing));
    }
    bool RefuseTooLarge()
    {
        return Refuse(dxConfigStatus::TooLarge,
                      wxString::Format(_("The file \"%s\" is far larger than a Kobli configuration (at most %zu KB), "
                                         "so it is not one. %s"),
                                       m_Path, dxCONFIG_MAX_SIZE / 1024, m_Nothing));
    }

    const wxString& m_Path;
    const wxString m_Nothing;
    wxFile m_File;
};

bool Loading::FindFile()
{
    const wxString& path = m_Path;
    const wxString& nothing = m_Nothing;
    // A link that leads nowhere: say so, rather than that the link itself is missing.
    bool loop = false;
    wxString to;
    if (bxIsBrokenLink(path, loop, to))
    {
        if (loop)
            return Refuse(dxConfigStatus::NotFound,
                          wxString::Format(_("The file \"%s\" is a symbolic link in a loop: following it never "
                                             "reaches a file. %s"),
                                           path, nothing));
        return Refuse(dxConfigStatus::NotFound,
                      wxString::Format(_("The file \"%s\" is a symbolic link to \"%s\", which does not exist. %s"),
                                       path, to, nothing));
    }
    if (!wxFileName::Exists(path, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW) && !wxFileExists(path))
        return Refuse(dxConfigStatus::NotFound,
                      wxString::Format(_("The file \"%s\" does not exist. %s"), path, nothing));
    const wxString kind = NotRegularFile(path);
    if (!kind.empty() || !wxFileExists(path))
        return Refuse(dxConfigStatus::NotAFile,
                      (kind.empty()
                           ? wxString::Format(_("\"%s\" is not a regular file, not a configuration file."), path)
                           : kind) +
                          " " + nothing);
    return true;
}

bool Loading::Read(std::vector<char>& bytes)
{
    if (!m_File.Open(m_Path, wxFile::read))
        return Refuse(dxConfigStatus::NotXml, wxString::Format(_("The file \"%s\" could not be opened: %s. %s"), m_Path,
                                                               LastSystemError(), m_Nothing));
    const wxFileOffset length = m_File.Length();
    if (length > static_cast<wxFileOffset>(dxCONFIG_MAX_SIZE))
        return RefuseTooLarge();
    // Read at most one byte past the limit: the file may have grown since.
    bytes.resize(dxCONFIG_MAX_SIZE + 1);
    const ssize_t got = m_File.Read(bytes.data(), bytes.size());
    if (got < 0)
        return Refuse(dxConfigStatus::NotXml, wxString::Format(_("The file \"%s\" could not be read: %s. %s"), m_Path,
                                                               LastSystemError(), m_Nothing));
    if (static_cast<std::size_t>(got) > dxCONFIG_MAX_SIZE)
        return RefuseTooLarge();
    bytes.resize(static_cast<std::size_t>(got));
    return true;
}

bool Loading::CheckNesting(const std::vector<char>& bytes)
{
    switch (ScanNesting(bytes.data(), bytes.size(), dxCONFIG_MAX_DEPTH))
    {
    case Nesting::TooDeep:
        return Refuse(dxConfigStatus::TooDeep,
                      wxString::Format(_("The file \"%s\" nests its elements more than %d deep, so it is not a Kobli "
                                         "configuration. %s"),
                                       m_Path, dxCONFIG_MAX_DEPTH, m_Nothing));
    case Nesting::Doctype:
        return Refuse(dxConfigStatus::TooDeep,
                      wxString::Format(_("The file \"%s\" has a document type declaration, which a Kobli "
                                         "configuration never has. %s"),
                                       m_Path, m_Nothing));
    case Nesting::Ok:
        break;
    }
    return true;
}

bool Loading::Parse(const std::vector<char>& bytes, wxXmlDocument& document)
{
    const wxString& path = m_Path;
    const wxString& nothing = m_Nothing;
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    if (!document.Load(stream, "UTF-8") || !document.GetRoot())
        return Refuse(dxConfigStatus::NotXml,
                      wxString::Format(_("The file \"%s\" is not a well-formed XML file, so it is not a Kobli "
                                         "configuration. %s"),
                                       path, nothing));
    wxXmlNode* root = document.GetRoot();
    if (root->GetName() != dxCONFIG_ROOT)
        return Refuse(dxConfigStatus::NotConfig,
                      wxString::Format(_("The file \"%s\" is not a Kobli configuration file. %s"), path, nothing));
    wxString version;
    if (!root->GetAttribute("version", &version) || version != dxCONFIG_VERSION)
        return Refuse(
            dxConfigStatus::WrongVersion,
            root->HasAttribute("version")
                ? wxString::Format(_("Wrong file version: \"%s\" is version \"%s\"; this program reads version %s. %s"),
                                   path, version, dxCONFIG_VERSION, nothing)
                : wxString::Format(_("Wrong file version: \"%s\" has no version; this program reads version %s. %s"),
                                   path, dxCONFIG_VERSION, nothing));
    return true;
}

bool Loading::FindSettings(wxXmlNode* root, wxXmlNode*& settings)
{
    settings = nullptr;
    for (wxXmlNode* child = root->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == dxCONFIG_DEVICE)
        {
            if (settings)
                return RefuseTwice(dxCONFIG_DEVICE, dxCONFIG_ROOT);
            settings = child;
        }
    if (!settings)
        return Refuse(dxConfigStatus::NoDevice,
                      wxString::Format(_("The file \"%s\" holds no Kobli settings. %s"), m_Path, m_Nothing));
    for (wxXmlNode* a = settings->GetChildren(); a; a = a->GetNext())
        for (wxXmlNode* b = a->GetNext(); b && a->GetType() == wxXML_ELEMENT_NODE; b = b->GetNext())
            if (b->GetType() == wxXML_ELEMENT_NODE && b->GetName() == a->GetName())
                return RefuseTwice(a->GetName(), dxCONFIG_DEVICE);
    return true;
}

bool Loading::CheckValues(bxObjectWithProperties& device, wxXmlNode* root, const dxConfigValueCheck& check)
{
    std::vector<wxString> problems;
    CheckSettings(device, root, check, problems);
    if (problems.empty())
        return true;
    wxString message = wxString::Format(_("The file \"%s\" cannot be used:"), m_Path);
    for (const wxString& problem : problems)
        message += "\n- " + problem;
    Refuse(dxConfigStatus::BadSettings, message + "\n" + m_Nothing);
    failure.problems = problems;
    return false;
}

}  // namespace

dxConfigResult dxLoadConfiguration(bxObjectWithProperties& device, const wxString& path,
                                   const dxConfigValueCheck& check)
{
    wxLogNull quiet;  // a malformed file is reported in the result, once
    Loading load(path);
    std::vector<char> bytes;
    wxXmlDocument document;
    wxXmlNode* settings = nullptr;
    if (!load.FindFile() || !load.Read(bytes) || !load.CheckNesting(bytes) || !load.Parse(bytes, document) ||
        !load.FindSettings(document.GetRoot(), settings) || !load.CheckValues(device, document.GetRoot(), check))
        return load.failure;

    device.LoadFromXml(settings);

    dxConfigResult result;
    result.path = path;
    return result;
}

dxConfigResult dxLoadConfiguration(dxKobli& device, const wxString& path)
{
    return dxLoadConfiguration(
        static_cast<bxObjectWithProperties&>(device), path,
        [&device](const bxProperty& p, const wxString& text) { return device.CheckStoredValue(p, text); });
}
