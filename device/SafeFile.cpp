#include "device/SafeFile.h"

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#ifdef __WINDOWS__
#include <wx/msw/wrapwin.h>
#else
#include <cerrno>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <vector>
#endif

namespace {

wxString LastSystemError()
{
    return wxSysErrorMsgStr(wxSysErrorCode());
}

#ifndef __WINDOWS__
// The file a chain of symbolic links ends at (the path itself when it is no link, or
// when the chain is too long to be sane); a dangling link gives the file it names.
wxString FollowLinks(const wxString& path)
{
    wxString current = path;
    for (int hop = 0; hop < 40; ++hop)
    {
        struct stat st;
        if (::lstat(current.fn_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        std::vector<char> buffer(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t length = ::readlink(current.fn_str(), buffer.data(), buffer.size());
        if (length <= 0 || static_cast<size_t>(length) >= buffer.size())
            return current;
        const wxString next = wxString(buffer.data(), wxConvFile, static_cast<size_t>(length));
        wxFileName resolved(next);
        if (resolved.IsRelative())
            resolved.MakeAbsolute(wxFileName(current).GetPath());
        current = resolved.GetFullPath();
    }
    return path;
}
#endif

// An existing target the user may not write to: replacing it by rename would bypass
// what the user set up.
bool IsReadOnly(const wxString& target)
{
    if (!wxFileExists(target))
        return false;
#ifdef __WINDOWS__
    const DWORD attributes = ::GetFileAttributesW(target.wc_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
#else
    // The write bits count even for the administrator, whom access() always lets write.
    struct stat st;
    return ::stat(target.fn_str(), &st) == 0 && ((st.st_mode & 0222) == 0 || ::access(target.fn_str(), W_OK) != 0);
#endif
}

void MatchPermissions(wxFile& file, const wxString& target)
{
#ifdef __WINDOWS__
    (void)file;
    (void)target;
#else
    // The temporary file starts private and belongs to whoever runs this; the new
    // content takes the old file's owner, group and mode, as an editor's save does,
    // so that saving as the administrator leaves a user's file the user's. Giving a
    // file away is for the administrator only: anyone else keeps what they may.
    struct stat st;
    mode_t mode;
    if (::stat(target.fn_str(), &st) == 0)
    {
        if (st.st_uid != ::geteuid() || st.st_gid != ::getegid())
            (void)::fchown(file.fd(), st.st_uid, st.st_gid);
        // After the owner: a change of owner clears the set-ID bits.
        mode = st.st_mode & 07777;
    }
    else
    {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    (void)::fchmod(file.fd(), mode);
#endif
}

bool ReplaceFile(const wxString& from, const wxString& to)
{
#ifdef __WINDOWS__
    return ::MoveFileExW(from.wc_str(), to.wc_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    // rename() replaces the target in one step: readers see the old or the new file.
    return std::rename(from.fn_str(), to.fn_str()) == 0;
#endif
}

}  // namespace

bool bxWriteFileSafely(const wxString& path, const void* data, size_t size, wxString* reason)
{
    wxLogNull quiet;  // failures go to the caller, not to the toolkit's log windows
    wxString why;
    auto fail = [&](const wxString& text) {
        if (reason)
            *reason = text;
        return false;
    };
#ifdef __WINDOWS__
    const wxString target = path;
#else
    const wxString target = FollowLinks(path);
#endif
    if (wxDirExists(target))
        return fail("a folder of that name exists");
    if (IsReadOnly(target))
        return fail("the file is read-only");

    // Beside the target, so that the final rename stays within one file system. A
    // bare name is made absolute first: a prefix without a folder would put the
    // temporary file in the system's temporary folder, maybe on another file system.
    wxFileName name(target);
    name.MakeAbsolute();
    wxFile temp;
    const wxString tempPath =
        wxFileName::CreateTempFileName(name.GetPathWithSep() + "." + name.GetFullName() + ".", &temp);
    if (tempPath.IsEmpty() || !temp.IsOpened())
        return fail(LastSystemError());

    bool ok = temp.Write(data, size) == size;
    if (ok && !temp.Flush())  // fsync where the platform has it
        ok = false;
    if (!ok)
        why = LastSystemError();
    if (ok)
        MatchPermissions(temp, target);
    if (!temp.Close() && ok)
    {
        ok = false;
        why = LastSystemError();
    }
    if (ok && !ReplaceFile(tempPath, target))
    {
        ok = false;
        why = LastSystemError();
    }
    if (!ok)
    {
        wxRemoveFile(tempPath);
        return fail(why);
    }
    return true;
}

std::string bxPathBytes(const wxString& path)
{
#ifdef _WIN32
    return std::string(path.utf8_str());
#else
    return std::string(path.fn_str());
#endif
}

bxFileKind bxKindOfFile(const wxString& path)
{
    if (wxDirExists(path))
        return bxFileKind::Folder;
#ifndef __WINDOWS__
    struct stat st;
    if (::stat(path.fn_str(), &st) == 0 && !S_ISREG(st.st_mode))
    {
        if (S_ISFIFO(st.st_mode))
            return bxFileKind::Pipe;
        if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
            return bxFileKind::Device;
        if (S_ISSOCK(st.st_mode))
            return bxFileKind::Socket;
        return bxFileKind::Other;
    }
#endif
    return bxFileKind::Regular;
}

bool bxIsBrokenLink(const wxString& path, bool& loop, wxString& target)
{
#ifdef __WINDOWS__
    (void)path;
    (void)loop;
    (void)target;
    return false;
#else
    struct stat st;
    const wxCharBuffer native = path.fn_str();
    if (::lstat(native, &st) != 0 || !S_ISLNK(st.st_mode) || ::stat(native, &st) == 0)
        return false;
    if (errno == ELOOP)
    {
        loop = true;
        return true;
    }
    if (errno != ENOENT)
        return false;
    loop = false;
    std::vector<char> buffer(4096);
    const ssize_t n = ::readlink(native, buffer.data(), buffer.size() - 1);
    target = n > 0 ? wxString(buffer.data(), *wxConvFileName, std::size_t(n)) : wxString();
    return true;
#endif
}
