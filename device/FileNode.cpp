#include "device/FileNode.h"

#include "device/NamedLock.h"
#include "device/SafeFile.h"

#include <wx/filename.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifdef _WIN32

struct dxFileNodeAccess::Lock
{
    std::unique_ptr<dxNamedLock> named;
};

dxHidLock dxFileNodeAccess::TryLock()
{
    if (!m_Lock->named)
        m_Lock->named.reset(new dxNamedLock(std::string(wxFileName(m_Path).GetFullPath().utf8_str())));
    return m_Lock->named->TryLock();
}

void dxFileNodeAccess::Unlock()
{
    if (m_Lock->named)
        m_Lock->named->Unlock();
}

bool dxFileNodeAccess::Replace(const void* data, std::size_t size)
{
    return bxWriteFileSafely(m_Path, data, size);
}

bool dxFileNodeAccess::ReadDenied(const wxString&, std::string&)
{
    return false;
}

#else

struct dxFileNodeAccess::Lock
{
    int fd = -1;
};

dxHidLock dxFileNodeAccess::TryLock()
{
    if (m_Lock->fd >= 0)
        return dxHidLock::Taken;
    const std::string path = bxPathBytes(m_Path);
    // The file at the path may be replaced while this waits for its lock: the lock
    // counts only when it is on the file that is there now.
    for (int tries = 0; tries < 8; ++tries)
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return dxHidLock::Failed;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        {
            const int error = errno;
            ::close(fd);
            return error == EWOULDBLOCK ? dxHidLock::Busy : dxHidLock::Failed;
        }
        struct stat locked, now;
        if (::fstat(fd, &locked) == 0 && ::stat(path.c_str(), &now) == 0 && locked.st_ino == now.st_ino &&
            locked.st_dev == now.st_dev)
        {
            m_Lock->fd = fd;
            return dxHidLock::Taken;
        }
        ::close(fd);
    }
    return dxHidLock::Busy;
}

void dxFileNodeAccess::Unlock()
{
    if (m_Lock->fd >= 0)
        ::close(m_Lock->fd);
    m_Lock->fd = -1;
}

bool dxFileNodeAccess::Replace(const void* data, std::size_t size)
{
    char* real = ::realpath(bxPathBytes(m_Path).c_str(), nullptr);
    if (!real)
        return false;
    const std::string target = real;
    std::free(real);
    struct stat now;
    if (::stat(target.c_str(), &now) != 0 || (now.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)
        return false;
    std::string temporary = target + ".XXXXXX";
    const int fd = ::mkstemp(&temporary[0]);
    if (fd < 0)
        return false;
    // The node file keeps its owner and group (when this program may give them, as
    // the administrator may) and then its mode, as any safe save of a file does.
    if (now.st_uid != ::geteuid() || now.st_gid != ::getegid())
        (void)::fchown(fd, now.st_uid, now.st_gid);
    bool ok = ::fchmod(fd, now.st_mode & 07777) == 0;
    ok = ok && ::write(fd, data, size) == static_cast<ssize_t>(size) && ::fsync(fd) == 0;
    if (ok && m_Lock->fd >= 0)
        ok = ::flock(fd, LOCK_EX | LOCK_NB) == 0;  // a new file: nobody else can hold it
    if (ok && ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0)
    {
        // ENOENT: the node file is gone and stays gone. A file system without the
        // exchange falls back to a plain rename over a file that is still there.
        ok = errno == EINVAL && ::access(target.c_str(), F_OK) == 0 && ::rename(temporary.c_str(), target.c_str()) == 0;
        if (ok)
            temporary.clear();
    }
    if (!temporary.empty())
        ::unlink(temporary.c_str());  // the old contents after the exchange, or the unused new file
    if (ok && m_Lock->fd >= 0)
    {
        ::close(m_Lock->fd);
        m_Lock->fd = fd;
    }
    else
        ::close(fd);
    return ok;
}

bool dxFileNodeAccess::ReadDenied(const wxString& path, std::string& text)
{
    if (::access(bxPathBytes(path).c_str(), R_OK) == 0 || errno != EACCES)
        return false;
    text = std::strerror(EACCES);
    return true;
}

#endif

dxFileNodeAccess::dxFileNodeAccess(const wxString& path) : m_Path(path), m_Lock(new Lock)
{
}

dxFileNodeAccess::~dxFileNodeAccess()
{
    Unlock();
}
