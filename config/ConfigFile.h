// The ".kob" configuration file: an XML document whose root "KobliConfig" (attribute
// version="1.0") holds the device object's element, as written by its SaveToXml.
//
// These functions do no user interaction; the Save and Load pages show dialogs and
// messages around them. Neither throws; both report through dxConfigResult.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <functional>
#include <vector>

class bxObjectWithProperties;
class bxProperty;
class dxKobli;

enum class dxConfigStatus
{
    Ok,
    NotFound,      // load: no file at the path
    NotXml,        // load: the file could not be read or is not well-formed XML
    NotConfig,     // load: the root element is not "KobliConfig"
    WrongVersion,  // load: the root's "version" is absent or not "1.0"
    NoDevice,      // load: no "Kobli" element under the root
    NotAFile,      // load: the path names a folder, a FIFO, a device or the like
    TooLarge,      // load: larger than any configuration (dxCONFIG_MAX_SIZE)
    TooDeep,       // load: elements nested deeper than dxCONFIG_MAX_DEPTH, or a document type declaration
    BadSettings,   // load: a setting is missing or holds a value the device cannot take
    Ambiguous,     // load: an element that holds settings appears twice (which one counts is unclear)
    WriteFailed,   // save: the file could not be written completely
};

struct dxConfigResult
{
    dxConfigStatus status = dxConfigStatus::Ok;
    // The path actually used (save: after the suffix rule).
    wxString path;
    // For the user, naming the file and saying that nothing was loaded (or saved);
    // empty when status is Ok. For WrongVersion it starts with "Wrong file version"
    // and names the file's version and the one this program reads.
    wxString message;
    // BadSettings: each missing or bad setting, one line each (also listed in message).
    std::vector<wxString> problems;

    bool Ok() const { return status == dxConfigStatus::Ok; }
};

extern const char* const dxCONFIG_ROOT;      // "KobliConfig"
extern const char* const dxCONFIG_VERSION;   // "1.0"
extern const char* const dxCONFIG_DEVICE;    // "Kobli"
extern const char* const dxCONFIG_SUFFIX;    // ".kob"
extern const char* const dxCONFIG_WILDCARD;  // the file dialogs' one filter, English (wxGetTranslation for display)

// A real configuration is under 1 KB and three elements deep; anything far beyond is
// refused before an XML tree is built (a deep tree is freed recursively).
constexpr std::size_t dxCONFIG_MAX_SIZE = 64 * 1024;
constexpr int dxCONFIG_MAX_DEPTH = 32;

// Whether `text` may be loaded into `property`: empty when it may, else the reason
// as a sentence of its own ("The value is not a number ..."), shown after the
// setting's name.
using dxConfigValueCheck = std::function<wxString(const bxProperty& property, const wxString& text)>;

// The path with ".kob" appended unless it already ends in exactly ".kob" (case-sensitive:
// "a.KOB" becomes "a.KOB.kob").
wxString dxConfigSavePath(const wxString& path);

// Writes `device` as a configuration file at dxConfigSavePath(path). The document is
// written to a new file in the same folder and renamed over the target only once it has
// been written and flushed completely, so on failure an existing file keeps its old
// contents and no partial file is left behind. A folder that cannot be written to is
// named in the message.
dxConfigResult dxSaveConfiguration(bxObjectWithProperties& device, const wxString& path);

// Reads the configuration file at `path` into `device`: the one "Kobli" element under
// the root is applied through LoadFromXml; other elements are ignored. Two "Kobli"
// elements, or two elements of the same name inside it (two <Port_1>), are refused as
// Ambiguous: which settings would count is not clear. A symbolic link that leads nowhere
// or in a loop is named as such.
// The file is checked completely before anything is applied, so on any failure `device`
// is unchanged: it must be a regular file of at most dxCONFIG_MAX_SIZE bytes, nested at
// most dxCONFIG_MAX_DEPTH deep (checked by a streaming pass before parsing), without a
// document type declaration; every setting the writer writes must appear in at least
// one "Kobli" element, and every value given must be accepted by `check` (when given). The toolkit's own XML
// error logging is suppressed; the result's message names the file and each problem.
dxConfigResult dxLoadConfiguration(bxObjectWithProperties& device, const wxString& path,
                                   const dxConfigValueCheck& check = {});
// The same with the device object's own value rules (dxKobli::CheckStoredValue).
dxConfigResult dxLoadConfiguration(dxKobli& device, const wxString& path);
