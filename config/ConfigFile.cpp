#include "config/ConfigFile.h"

#include "Object/SafeFile.h"
#include "PropertyGridBaseClasses/ObjectWithProperties.h"

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <memory>

const char* const dxCONFIG_ROOT = "KobliConfig";
const char* const dxCONFIG_VERSION = "1.0";
const char* const dxCONFIG_DEVICE = "Kobli";
const char* const dxCONFIG_SUFFIX = ".kob";
const char* const dxCONFIG_WILDCARD = "Kobli Configuration Files(*.kob)|*.kob";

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
                    wxString::Format("The configuration could not be saved to \"%s\": %s. "
                                     "No file was changed.",
                                     path, reason));
    };

    wxXmlDocument document;
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, dxCONFIG_ROOT);
    root->AddAttribute("version", dxCONFIG_VERSION);
    document.SetRoot(root);  // the document owns the root from here on
    device.SaveToXml(root);

    wxMemoryOutputStream buffer;
    if (!document.Save(buffer, 2))
        return failed("the document could not be formatted");
    const size_t size = buffer.GetSize();
    std::unique_ptr<char[]> bytes(new char[size ? size : 1]);
    buffer.CopyTo(bytes.get(), size);

    const wxFileName target(path);
    if (target.GetFullName().IsEmpty() || target.GetFullName() == dxCONFIG_SUFFIX)
        return failed("no file name was given");
    wxString reason;
    if (!bxWriteFileSafely(path, bytes.get(), size, &reason))
        return failed(reason);

    dxConfigResult result;
    result.path = path;
    return result;
}

dxConfigResult dxLoadConfiguration(bxObjectWithProperties& device, const wxString& path)
{
    wxLogNull quiet;  // a malformed file is reported in the result, once
    const wxString nothing = "Nothing was loaded.";

    if (!wxFileExists(path))
        return Fail(dxConfigStatus::NotFound, path,
                    wxString::Format("The file \"%s\" does not exist. %s", path, nothing));
    if (!wxFile::Access(path, wxFile::read))
        return Fail(dxConfigStatus::NotXml, path,
                    wxString::Format("The file \"%s\" could not be opened: %s. %s", path, LastSystemError(),
                                     nothing));

    wxXmlDocument document;
    if (!document.Load(path, "UTF-8") || !document.GetRoot())
        return Fail(dxConfigStatus::NotXml, path,
                    wxString::Format("The file \"%s\" is not a well-formed XML file, so it is not a Kobli "
                                     "configuration. %s",
                                     path, nothing));

    wxXmlNode* root = document.GetRoot();
    if (root->GetName() != dxCONFIG_ROOT)
        return Fail(dxConfigStatus::NotConfig, path,
                    wxString::Format("The file \"%s\" is not a Kobli configuration file. %s", path, nothing));

    if (root->GetAttribute("version", wxEmptyString) != dxCONFIG_VERSION)
        return Fail(dxConfigStatus::WrongVersion, path, "Wrong file version");

    bool any = false;
    for (wxXmlNode* child = root->GetChildren(); child; child = child->GetNext())
        any = any || (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == dxCONFIG_DEVICE);
    if (!any)
        return Fail(dxConfigStatus::NoDevice, path,
                    wxString::Format("The file \"%s\" holds no Kobli settings. %s", path, nothing));

    for (wxXmlNode* child = root->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == dxCONFIG_DEVICE)
            device.LoadFromXml(child);

    dxConfigResult result;
    result.path = path;
    return result;
}
