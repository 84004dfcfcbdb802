// Files as each platform has them: replacing a whole file so that readers see the old
// or the new content, never a mix; what kind of thing a path names; links that lead
// nowhere.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <string>

// Writes `size` bytes from `data` as the whole content of `path`: into a temporary file
// beside the target, flushed to disk, given the permissions of the file it replaces (the
// usual ones for a new file), then renamed over the target in one step. A symbolic link
// is followed, so the file it points to is replaced and the link stays a link.
// Returns true on success. On failure nothing was changed and `reason` (when given)
// says why in a few words; a target that is not writable (read-only) is refused with
// "the file is read-only".
bool bxWriteFileSafely(const wxString& path, const void* data, size_t size, wxString* reason = nullptr);

// A path as the file system's own bytes: through the file-name conversion, so a name
// that is not UTF-8 keeps its bytes (UTF-8 on Windows, whose file names are wide text).
std::string bxPathBytes(const wxString& path);

// What a path names. Windows tells files and folders apart only.
enum class bxFileKind
{
    Regular,  // also: nothing there, or the system cannot say
    Folder,
    Pipe,
    Device,
    Socket,
    Other,
};
bxFileKind bxKindOfFile(const wxString& path);

// A symbolic link that reaches no file: `loop` when following it never ends, else
// `target` is what it names, which does not exist. False for anything else, and
// always on Windows.
bool bxIsBrokenLink(const wxString& path, bool& loop, wxString& target);
