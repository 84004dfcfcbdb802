#include "device/SafeFile.h"
#include "tests/support/GuiTest.h"

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/utils.h>

#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

wxString Content(const wxString& path)
{
    wxFFile file(path, "rb");
    wxString text;
    if (file.IsOpened())
        file.ReadAll(&text);
    return text;
}

void Put(const wxString& path, const char* text)
{
    wxFFile file(path, "wb");
    file.Write(wxString(text));
}

mode_t Mode(const wxString& path)
{
    struct stat st;
    return ::stat(path.fn_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

bool IsLink(const wxString& path)
{
    struct stat st;
    return ::lstat(path.fn_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool Write(const wxString& path, const char* text, wxString* reason = nullptr)
{
    return bxWriteFileSafely(path, text, std::strlen(text), reason);
}

// Only the target remains in the folder: no temporary file is left behind.
size_t FilesIn(const wxString& dir)
{
    wxArrayString names;
    return wxDir::GetAllFiles(dir, &names, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
}

}  // namespace

TEST(SafeFile, WritesNewAndReplacedFilesKeepingTheirMode)
{
    dxTempDir dir;
    const wxString path = dir.File("node.bin");
    ASSERT_TRUE(Write(path, "first"));
    EXPECT_EQ(Content(path), "first");
    ASSERT_EQ(::chmod(path.fn_str(), 0640), 0);
    ASSERT_TRUE(Write(path, "second"));
    EXPECT_EQ(Content(path), "second");
    EXPECT_EQ(Mode(path), 0640u);
    EXPECT_EQ(FilesIn(dir.Path()), 1u);
}

// A link stays a link and the file it points to gets the content, through a chain of
// relative and absolute links alike.
TEST(SafeFile, FollowsSymbolicLinks)
{
    dxTempDir dir;
    ASSERT_TRUE(wxMkdir(dir.File("real")));
    const wxString real = dir.File("real/settings.kob");
    Put(real, "old");
    ASSERT_EQ(::symlink("real/settings.kob", dir.File("relative.kob").fn_str()), 0);
    ASSERT_EQ(::symlink(dir.File("relative.kob").fn_str(), dir.File("absolute.kob").fn_str()), 0);
    for (const char* link : {"relative.kob", "absolute.kob"})
    {
        ASSERT_TRUE(Write(dir.File(link), link)) << link;
        EXPECT_TRUE(IsLink(dir.File(link))) << link;
        EXPECT_EQ(Content(real), link);
    }
    EXPECT_EQ(FilesIn(dir.File("real")), 1u);
}

TEST(SafeFile, RefusesAReadOnlyFileAndAFolder)
{
    dxTempDir dir;
    const wxString path = dir.File("locked.kob");
    Put(path, "kept");
    ASSERT_EQ(::chmod(path.fn_str(), 0444), 0);
    wxString reason;
    EXPECT_FALSE(Write(path, "new", &reason));
    EXPECT_EQ(reason, "the file is read-only");
    EXPECT_EQ(Content(path), "kept");
    EXPECT_EQ(Mode(path), 0444u);

    ASSERT_EQ(::symlink("locked.kob", dir.File("link.kob").fn_str()), 0);
    EXPECT_FALSE(Write(dir.File("link.kob"), "new", &reason));
    EXPECT_EQ(Content(path), "kept");

    ASSERT_TRUE(wxMkdir(dir.File("folder")));
    EXPECT_FALSE(Write(dir.File("folder"), "new", &reason));
    EXPECT_EQ(reason, "a folder of that name exists");
    EXPECT_EQ(FilesIn(dir.Path()), 2u);  // the file and the link, no temporary
}

// Saving as the administrator (sudo) over a user's file leaves it the user's: owner,
// group and mode as they were, so that the user can still open it.
TEST(SafeFile, KeepsTheOwnerAndGroupOfTheFileItReplaces)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the administrator can give a file to another user";
    dxTempDir dir;
    const wxString path = dir.File("user.kob");
    Put(path, "old");
    ASSERT_EQ(::chown(path.fn_str(), 4321, 4322), 0);
    ASSERT_EQ(::chmod(path.fn_str(), 0600), 0);
    ASSERT_TRUE(Write(path, "new"));
    struct stat st;
    ASSERT_EQ(::stat(path.fn_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(Content(path), "new");
}

// A bare file name is written beside itself in the working folder, never by way of
// the temporary folder (which may be another file system: rename fails across
// them). A temporary folder that cannot be used shows it.
TEST(SafeFile, ABareNameIsWrittenInTheWorkingFolder)
{
    dxTempDir dir;
    const wxString before = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(dir.Path()));
    wxString tmpdir;
    const bool hadTmpdir = wxGetEnv("TMPDIR", &tmpdir);
    wxSetEnv("TMPDIR", dir.File("no such folder"));
    wxString reason;
    const bool written = Write("show.kob", "settings", &reason);
    if (hadTmpdir)
        wxSetEnv("TMPDIR", tmpdir);
    else
        wxUnsetEnv("TMPDIR");
    wxSetWorkingDirectory(before);
    EXPECT_TRUE(written) << reason;
    EXPECT_EQ(Content(dir.File("show.kob")), "settings");
    EXPECT_EQ(FilesIn(dir.Path()), 1u);
}
