/*
 * Runs the backend that SystemFiles() returns against the real POSIX system: tests set up files,
 * links, FIFOs and folders in a test folder, call the backend, and compare its status and the
 * outcome with what plain system calls report. A status of 0 means success. Calls that take a
 * folder and a name share one folder handle, which the fixture opens on first use and closes in
 * TearDown; a test closes the handles it opens itself. Refusals that rest on permission bits are
 * checked only where those bits bind the user. The last test works without the fixture and covers
 * the room for open files.
 */
#include "platform/ErrorStatus.h"
#include "platform/FileApi.h"
#include "platform/ProcessLimits.h"
#include "tests/support/FileTestFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

using platform::FileHandle;

// Holds the test folder and a handle on it. The handle is a plain number that nothing closes by
// itself, which is why the fixture needs a TearDown.
class FileApiPosixTest : public ::testing::Test {
protected:
    // Uses lstat, so a link would report its own mode and not its target's. The mask drops the
    // file type and keeps the permission, set-id and sticky bits: 0100644 becomes 0644.
    mode_t ModeOf(const std::string& name) const {
        struct stat info {};
        EXPECT_EQ(::lstat(m_folder.PathOf(name).c_str(), &info), 0);
        return info.st_mode & 07777;
    }
    // A failed ASSERT here returns from this helper only; the test that called it is marked failed
    // but goes on.
    void Chmod(const std::string& name, mode_t mode) const {
        ASSERT_EQ(::chmod(m_folder.PathOf(name).c_str(), mode), 0);
    }

    // The test folder, opened for the calls on a name in it.
    FileHandle Folder() {
        // Zero stands for "not opened yet", so a test that never asks for the folder opens nothing
        // and TearDown has nothing to close.
        if (m_handle == 0) {
            // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in
            // a function that returns one.
            EXPECT_EQ(m_files.OpenFolder(m_folder.Path(), m_handle), 0);
        }
        return m_handle;
    }
    // Runs after the test's body even when an ASSERT ended it early, so the folder handle is given
    // back then too.
    void TearDown() override {
        if (m_handle != 0) {
            EXPECT_EQ(m_files.Close(m_handle), 0);
        }
    }
    // A handle on `name` for the status and attribute calls.
    FileHandle Opened(const std::string& name) {
        // The name must be readable by this user at the moment of the call. The caller closes the
        // handle that comes back.
        FileHandle handle = 0;
        EXPECT_EQ(m_files.OpenReadAt(Folder(), name, handle), 0) << name;
        return handle;
    }

    platform::FileApi& m_files = platform::SystemFiles();
    FileTestFolder m_folder;
    FileHandle m_handle = 0;
};

// Only the owner's write bit decides. 0577 lets the group and others write but not the owner, so
// it counts as read-only; 0200 can be read by nobody, yet is not read-only.
TEST_F(FileApiPosixTest, ReadOnlyBitIsTheMissingOwnerWritePermission) {
    struct Case {
        mode_t mode;
        std::uint16_t attributes;
    };
    const Case cases[] = {{0644, 0},
                          {0444, platform::kAttributeReadOnly},
                          {0200, 0},
                          {0577, platform::kAttributeReadOnly}};
    m_folder.Write("x.log", "a");
    // Opened once, while readable: the handle sees every later mode.
    const FileHandle handle = Opened("x.log");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Chmod("x.log", c.mode);
        platform::FileStatus status;
        // The status is an input of GetAttributesOf, so it is taken again after every chmod and
        // not once before the loop.
        ASSERT_EQ(m_files.StatusOf(handle, status), 0);
        // Starts with all bits set, a value that no case expects, so a call that left it untouched
        // would fail the comparison.
        std::uint16_t attributes = 0xFFFF;
        ASSERT_EQ(m_files.GetAttributesOf(handle, status, attributes, true), 0);
        EXPECT_EQ(attributes, c.attributes);
    }
    EXPECT_EQ(m_files.Close(handle), 0);
}

// Starting at 0454, clearing the attribute adds 0200 and gives 0654, and setting it takes that bit
// away again. Adding write for everybody would give 0676, so the exact comparison shows that the
// group's and others' bits stay as they were.
TEST_F(FileApiPosixTest, ClearingReadOnlyAddsOwnerWriteOnly) {
    m_folder.Write("x.log", "a");
    Chmod("x.log", 0454);
    // The handle is open for reading only. Changing a mode depends on who owns the file, not on
    // how it was opened, so that is enough.
    const FileHandle handle = Opened("x.log");
    ASSERT_EQ(m_files.SetAttributesOf(handle, 0), 0);
    EXPECT_EQ(ModeOf("x.log"), 0654u);
    ASSERT_EQ(m_files.SetAttributesOf(handle, platform::kAttributeReadOnly), 0);
    EXPECT_EQ(ModeOf("x.log"), 0454u);
    EXPECT_EQ(m_files.Close(handle), 0);
}

// POSIX gives the same error for a missing file and a missing folder above it, so "nofolder/x" is
// a file not found. Path not found is left for a name below something that is no folder, as
// "plain/below" is.
TEST_F(FileApiPosixTest, RefusedOpensGiveTheirStatus) {
    m_folder.Write("plain", "a");
    FileHandle handle = 0;
    EXPECT_EQ(m_files.OpenRead(m_folder.PathOf("missing"), handle), platform::kStatusFileNotFound);
    EXPECT_EQ(m_files.OpenRead(m_folder.PathOf("plain/below"), handle),
              platform::kStatusPathNotFound);
    EXPECT_EQ(m_files.OpenWrite(m_folder.PathOf("nofolder/x"), handle),
              platform::kStatusFileNotFound);
    // The superuser passes over permission bits, so the opens below would succeed for root.
    if (PermissionsApply()) {
        Chmod("plain", 0444);
        EXPECT_EQ(m_files.OpenWriteExistingAt(Folder(), "plain", handle),
                  platform::kStatusAccessDenied);
        // 0444 refuses only writing; to have the read refused as well, every bit has to go.
        Chmod("plain", 0000);
        EXPECT_EQ(m_files.OpenRead(m_folder.PathOf("plain"), handle),
                  platform::kStatusAccessDenied);
    }
}

// Covers a file, a link to a file and a link to nothing. The last is the sharpest case: a creation
// that followed the link would succeed and make "nowhere" behind it.
TEST_F(FileApiPosixTest, CreateNewNeverTouchesAnExistingNameOrLink) {
    m_folder.Write("kept", "old");
    ASSERT_EQ(::symlink(m_folder.PathOf("kept").c_str(), m_folder.PathOf("link").c_str()), 0);
    ASSERT_EQ(::symlink(m_folder.PathOf("nowhere").c_str(), m_folder.PathOf("dangling").c_str()),
              0);
    for (const char* name : {"kept", "link", "dangling"}) {
        SCOPED_TRACE(name);
        FileHandle handle = 0;
        EXPECT_TRUE(platform::IsFileExistsStatus(m_files.CreateNew(m_folder.PathOf(name), handle)));
    }
    // The refusal alone does not show that nothing happened, so the old bytes and the absence of
    // the dangling link's target are checked as well.
    EXPECT_EQ(m_folder.Read("kept"), "old");
    EXPECT_FALSE(m_folder.Exists("nowhere"));

    FileHandle handle = 0;
    ASSERT_EQ(m_files.CreateNew(m_folder.PathOf("fresh"), handle), 0);
    EXPECT_EQ(m_files.Close(handle), 0);
    // A new file is open to its owner alone. Wider permissions come only with a later step such as
    // AdoptOwnerAndPermissions.
    EXPECT_EQ(ModeOf("fresh"), 0600u);
}

TEST_F(FileApiPosixTest, OpenWriteExistingKeepsTheBytesAndNoOpenFollowsALink) {
    m_folder.Write("x", "bytes");
    // The link's target is relative, so it is looked up in the folder that holds the link,
    // wherever the test runs.
    ASSERT_EQ(::symlink("x", m_folder.PathOf("link").c_str()), 0);
    FileHandle handle = 0;
    // Opened for writing and closed without a write: had the open truncated the file, the read
    // below would find it empty.
    ASSERT_EQ(m_files.OpenWriteExistingAt(Folder(), "x", handle), 0);
    EXPECT_EQ(m_files.Close(handle), 0);
    EXPECT_EQ(m_folder.Read("x"), "bytes");
    // A missing name is refused and not created, unlike with OpenWrite.
    EXPECT_EQ(m_files.OpenWriteExistingAt(Folder(), "y", handle), platform::kStatusFileNotFound);
    const int loop = platform::LinkNotFollowedStatus();
    EXPECT_EQ(m_files.OpenWriteExistingAt(Folder(), "link", handle), loop);
    EXPECT_EQ(m_files.OpenReadAt(Folder(), "link", handle), loop);
    // Exclusive creation refuses any name that is already there, a link included, so this is
    // "exists" and not the status for a link that was not followed.
    EXPECT_EQ(m_files.CreateNewAt(Folder(), "link", handle),
              platform::StatusFromSystemError(EEXIST));
}

// The type comes from the open handle, not from name or content: the empty file is still Disk.
TEST_F(FileApiPosixTest, FileTypesByKind) {
    m_folder.Write("regular", "");
    ASSERT_EQ(::mkfifo(m_folder.PathOf("fifo").c_str(), 0600), 0);
    struct Case {
        std::string path;
        platform::FileType type;
    };
    const Case cases[] = {{m_folder.PathOf("regular"), platform::FileType::Disk},
                          {"/dev/null", platform::FileType::CharDevice},
                          // Opening a FIFO that has no writer must not block.
                          {m_folder.PathOf("fifo"), platform::FileType::Pipe}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        FileHandle handle = 0;
        ASSERT_EQ(m_files.OpenRead(c.path, handle), 0);
        platform::FileType type = platform::FileType::Unknown;
        EXPECT_EQ(m_files.GetFileType(handle, type), 0);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(m_files.Close(handle), 0);
    }
}

TEST_F(FileApiPosixTest, WriteReadRoundTripAndEnd) {
    FileHandle handle = 0;
    ASSERT_EQ(m_files.OpenWrite(m_folder.PathOf("x"), handle), 0);
    // The explicit length of 5 keeps the bytes after the NUL, which would otherwise end the text
    // after "a". NUL, CR and LF must come back unchanged, and 100005 bytes in all leave room for
    // reads that return less than was asked.
    const std::string bytes(std::string("a\0b\r\n", 5) + std::string(100000, 'z'));
    EXPECT_EQ(m_files.Write(handle, bytes.data(), bytes.size()), 0);
    EXPECT_EQ(m_files.SyncToDisk(handle), 0);
    EXPECT_EQ(m_files.Close(handle), 0);

    ASSERT_EQ(m_files.OpenRead(m_folder.PathOf("x"), handle), 0);
    // Ten bytes more than were written, so that a file that came out too long shows, and so that
    // the final read still asks for something: a read of zero bytes would look like the end.
    std::string back(bytes.size() + 10, '\0');
    std::size_t total = 0;
    // `done` starts at 1 only to enter the loop. Each round appends at `total`, and the loop stops
    // at the first read that succeeds with no bytes, which is how the end of the file is told.
    for (std::size_t done = 1; done > 0; total += done) {
        ASSERT_EQ(m_files.Read(handle, back.data() + total, back.size() - total, done), 0);
    }
    back.resize(total);
    EXPECT_EQ(back, bytes);
    EXPECT_EQ(m_files.Close(handle), 0);
}

// StatusAt describes the name itself, so a link is reported as a link with an inode of its own,
// while ResolvePath follows it to the target.
TEST_F(FileApiPosixTest, StatusDistinguishesLinksAndKinds) {
    m_folder.Write("target", "a");
    ASSERT_EQ(::symlink("target", m_folder.PathOf("link").c_str()), 0);
    ASSERT_EQ(::mkdir(m_folder.PathOf("dir.log").c_str(), 0700), 0);
    platform::FileStatus status;
    ASSERT_EQ(m_files.StatusAt(Folder(), "link", status), 0);
    EXPECT_TRUE(status.isSymbolicLink);
    platform::FileStatus target;
    ASSERT_EQ(m_files.StatusAt(Folder(), "target", target), 0);
    EXPECT_FALSE(target.isSymbolicLink);
    EXPECT_EQ(target.kind, platform::FileKind::Regular);
    EXPECT_NE(target.inode, status.inode);
    // Device and inode together identify a file. Asked through a handle or by name, the same file
    // has to give the same pair.
    const FileHandle opened = Opened("target");
    platform::FileStatus same;
    ASSERT_EQ(m_files.StatusOf(opened, same), 0);
    EXPECT_EQ(m_files.Close(opened), 0);
    EXPECT_EQ(same.device, target.device);
    EXPECT_EQ(same.inode, target.inode);
    // The name ends like a log's, but the kind is taken from what the name stands for.
    ASSERT_EQ(m_files.StatusAt(Folder(), "dir.log", status), 0);
    EXPECT_EQ(status.kind, platform::FileKind::Directory);

    std::string resolved;
    ASSERT_EQ(m_files.ResolvePath(m_folder.PathOf("link"), resolved), 0);
    // The test folder may itself lie behind a link, so its path is resolved too before the two are
    // compared.
    std::string folder;
    ASSERT_EQ(m_files.ResolvePath(m_folder.Path(), folder), 0);
    EXPECT_EQ(resolved, folder + "/target");
}

// The copy is created with 0600 and has to end at 0640, so a call that did nothing would fail
// here.
TEST_F(FileApiPosixTest, AdoptedPermissionsAreTheOriginals) {
    m_folder.Write("original", "a");
    Chmod("original", 0640);
    platform::FileStatus like;
    ASSERT_EQ(m_files.StatusAt(Folder(), "original", like), 0);
    FileHandle handle = 0;
    ASSERT_EQ(m_files.CreateNew(m_folder.PathOf("copy"), handle), 0);
    platform::FileStatus created;
    ASSERT_EQ(m_files.StatusOf(handle, created), 0);
    EXPECT_EQ(m_files.AdoptOwnerAndPermissions(handle, like, created), 0);
    // Read again from the handle, since `created` still describes the file as it was before the
    // change.
    platform::FileStatus copy;
    EXPECT_EQ(m_files.StatusOf(handle, copy), 0);
    EXPECT_EQ(m_files.Close(handle), 0);
    EXPECT_EQ(copy.permissions, 0640u);
    EXPECT_EQ(copy.owner, like.owner);
    EXPECT_EQ(copy.group, like.group);
}

// One source has an attribute and the other has none, so the loop covers both a real copy and a
// copy of nothing, which must succeed too.
TEST_F(FileApiPosixTest, ExtendedAttributesAreCopied) {
    m_folder.Write("original", "a");
    m_folder.Write("bare", "b");
    const std::string value = "contest=CQWW";
    if (::setxattr(m_folder.PathOf("original").c_str(), "user.razidediz", value.data(),
                   value.size(), 0) != 0) {
        GTEST_SKIP() << "the test folder's file system holds no user attributes";
    }
    for (const char* from : {"original", "bare"}) {
        SCOPED_TRACE(from);
        FileHandle handle = 0;
        ASSERT_EQ(m_files.CreateNew(m_folder.PathOf(std::string(from) + ".copy"), handle), 0);
        const FileHandle source = Opened(from);
        bool same = true;
        EXPECT_EQ(m_files.SameExtendedAttributes(source, handle, same), 0);
        // Before the copy the new file holds no attributes, so it matches only the source that has
        // none either.
        EXPECT_EQ(same, std::string(from) == "bare");
        bool copiedSame = false;
        EXPECT_EQ(m_files.CopyExtendedAttributesOf(source, handle, copiedSame, true, true), 0);
        EXPECT_TRUE(copiedSame);
        EXPECT_EQ(m_files.SameExtendedAttributes(source, handle, same), 0);
        EXPECT_TRUE(same);
        EXPECT_EQ(m_files.Close(source), 0);
        EXPECT_EQ(m_files.Close(handle), 0);
    }
    // The system writes the 12 bytes of the value without a terminator. The zeroed buffer supplies
    // one, so the bytes can be read as a string below.
    char copied[64] = {};
    EXPECT_EQ(::getxattr(m_folder.PathOf("original.copy").c_str(), "user.razidediz", copied,
                         sizeof(copied)),
              static_cast<ssize_t>(value.size()));
    EXPECT_EQ(std::string(copied), value);
    // With no buffer the call returns the size that the list of names would need; 0 means that the
    // copy got no attribute at all.
    EXPECT_EQ(::listxattr(m_folder.PathOf("bare.copy").c_str(), nullptr, 0), 0);
}

// The rename goes onto a name that is taken and must replace it in one call. The second delete
// shows that the first removed the name.
TEST_F(FileApiPosixTest, RenameReplacesAndDeleteRemoves) {
    m_folder.Write("old", "1");
    m_folder.Write("new", "2");
    ASSERT_EQ(m_files.RenameAt(Folder(), "new", "old"), 0);
    EXPECT_EQ(m_folder.Read("old"), "2");
    EXPECT_FALSE(m_folder.Exists("new"));
    EXPECT_EQ(m_files.DeleteAt(Folder(), "old"), 0);
    EXPECT_EQ(m_files.DeleteAt(Folder(), "old"), platform::kStatusFileNotFound);
}

} // namespace

namespace {

TEST_F(FileApiPosixTest, ReadOfAFifoWithoutDataFailsInsteadOfWaiting) {
    ASSERT_EQ(::mkfifo(m_folder.PathOf("fifo").c_str(), 0600), 0);
    FileHandle reader = 0;
    ASSERT_EQ(m_files.OpenRead(m_folder.PathOf("fifo"), reader), 0);
    // A writer that writes nothing: a blocking read would wait for it forever.
    FileHandle writer = 0;
    // The writer stays open during the read: an empty FIFO without any writer reads as the end,
    // not as "no data yet". It is opened after the reader because a FIFO without a reader refuses
    // a writer or makes it wait.
    ASSERT_EQ(m_files.OpenWriteExistingAt(Folder(), "fifo", writer), 0);
    char byte = 0;
    std::size_t done = 0;
    EXPECT_EQ(m_files.Read(reader, &byte, 1, done), platform::StatusFromSystemError(EAGAIN));
    EXPECT_EQ(m_files.Close(writer), 0);
    EXPECT_EQ(m_files.Close(reader), 0);
}

// One handle writes and reads. Of "abcdef", the truncation leaves "abc", and from offset 1 the
// read gives "bc". Without the seek, the position would still be 6, past the new end.
TEST_F(FileApiPosixTest, CreateNewReadsBackAfterSeekAndTruncate) {
    FileHandle handle = 0;
    ASSERT_EQ(m_files.CreateNew(m_folder.PathOf("x"), handle), 0);
    EXPECT_EQ(m_files.Write(handle, "abcdef", 6), 0);
    EXPECT_EQ(m_files.Truncate(handle, 3), 0);
    EXPECT_EQ(m_files.Seek(handle, 1), 0);
    char bytes[8] = {};
    std::size_t done = 0;
    EXPECT_EQ(m_files.Read(handle, bytes, sizeof(bytes), done), 0);
    EXPECT_EQ(std::string(bytes, done), "bc");
    EXPECT_EQ(m_files.Close(handle), 0);
    EXPECT_EQ(ModeOf("x"), 0600u);
}

TEST_F(FileApiPosixTest, FolderFlushesAndTheirRefusals) {
    FileHandle folder = 0;
    // A handle of its own and not Folder(), because the test closes it and uses the variable again
    // for the refusals.
    ASSERT_EQ(m_files.OpenFolder(m_folder.Path(), folder), 0);
    EXPECT_EQ(m_files.SyncFileSystem(folder), 0);
    EXPECT_EQ(m_files.SyncFolder(folder), 0);
    EXPECT_EQ(m_files.Close(folder), 0);
    m_folder.Write("file", "");
    // A file where a folder is wanted is a path not found; a name that does not exist is a file
    // not found.
    EXPECT_EQ(m_files.OpenFolder(m_folder.PathOf("file"), folder), platform::kStatusPathNotFound);
    EXPECT_EQ(m_files.OpenFolder(m_folder.PathOf("gone"), folder), platform::kStatusFileNotFound);
}

TEST_F(FileApiPosixTest, FilesFlushedAndReleasedTogetherAndTheirRefusals) {
    FileHandle files[2] = {};
    ASSERT_EQ(m_files.CreateNew(m_folder.PathOf("a"), files[0]), 0);
    ASSERT_EQ(m_files.CreateNew(m_folder.PathOf("b"), files[1]), 0);
    ASSERT_EQ(m_files.Write(files[0], "a", 1), 0);
    ASSERT_EQ(m_files.Write(files[1], "b", 1), 0);
    int waits = 0;
    EXPECT_EQ(m_files.FlushFiles(files, [&waits] { ++waits; }), 0);
    EXPECT_GE(waits, 1);
    // An empty list is a success, so callers need no check of their own.
    EXPECT_EQ(m_files.FlushFiles({}), 0);
    // Closes only the second file. The first stays open, so the calls below get one good handle
    // and one bad one.
    EXPECT_EQ(m_files.Close(files[1]), 0);
    // A handle that is no longer open is the first failure, and is told.
    EXPECT_NE(m_files.FlushFiles(files), 0);
    // Released together: every handle, and that refusal is told.
    EXPECT_NE(m_files.CloseFiles(files), 0);
    // The system no longer knows the first descriptor: it was released although the other handle's
    // close failed.
    EXPECT_EQ(::fcntl(static_cast<int>(files[0]), F_GETFD), -1);
    EXPECT_EQ(m_files.CloseFiles({}), 0);
    EXPECT_EQ(m_folder.Read("a") + m_folder.Read("b"), "ab");
}

// Where no thread can be started (the user's limit on processes reached, in a
// child process), the calling thread flushes and releases every file itself
// and still calls `between` after each.
TEST_F(FileApiPosixTest, FilesFlushedAndReleasedWithoutAThreadToSpare) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "the limit on processes does not bind the superuser";
    }
    FileHandle files[3] = {};
    for (int k = 0; k < 3; ++k) {
        ASSERT_EQ(m_files.CreateNew(m_folder.PathOf(std::to_string(k)), files[k]), 0);
        ASSERT_EQ(m_files.Write(files[k], "x", 1), 0);
    }
    // The limit is lowered in a child, so the test program keeps its own. The child works on
    // copies of the descriptors, and what it closes stays open in the parent.
    const pid_t child = ::fork();
    if (child == 0) {
        // Soft and hard limit of one process: the user already has at least that many, so starting
        // a thread must fail.
        const rlimit none{1, 1};
        int waits = 0;
        // The order of the terms matters: the limit must hold before the flush, the flush comes
        // before the close, and `waits` is compared only once CloseFiles has counted. Closing
        // three files calls `between` twice.
        const bool done = ::setrlimit(RLIMIT_NPROC, &none) == 0 && m_files.FlushFiles(files) == 0 &&
                          m_files.CloseFiles(files, [&waits] { ++waits; }) == 0 && waits == 2 &&
                          ::fcntl(static_cast<int>(files[2]), F_GETFD) == -1;
        ::_exit(done ? 0 : 1);
    }
    // A failed expectation in the child would not reach this process, so the result travels as the
    // exit code, and a child killed by a signal counts as a failure too.
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(m_files.CloseFiles(files), 0);
    EXPECT_EQ(m_folder.Read("0") + m_folder.Read("1") + m_folder.Read("2"), "xxx");
}

// What the caller's `between` throws while the flushes wait (after the
// write-back of each file has been started, one call each) comes out of the
// call once they have all ended, never through a running thread.
TEST_F(FileApiPosixTest, ThrowFromBetweenWaitsForTheFlushes) {
    FileHandle files[2] = {};
    // 32 << 20 is 33554432 bytes, so the two files together have 64 MiB to flush.
    const std::string block(32 << 20, 'x'); // long enough to flush for a while
    for (int k = 0; k < 2; ++k) {
        ASSERT_EQ(m_files.CreateNew(m_folder.PathOf(std::to_string(k)), files[k]), 0);
        ASSERT_EQ(m_files.Write(files[k], block.data(), block.size()), 0);
    }
    int calls = 0;
    try {
        // The first two calls of `between` belong to the start of the write-back, one for each
        // file. A throw can only come from the third, made while the flushes run. Fast flushes may
        // end before a third call, so returning 0 after two calls passes as well.
        EXPECT_EQ(m_files.FlushFiles(files,
                                     [&calls] {
                                         if (++calls > 2) {
                                             throw std::runtime_error("between");
                                         }
                                     }),
                  0);
        EXPECT_EQ(calls, 2) << "returned although between threw";
    } catch (const std::runtime_error& thrown) {
        EXPECT_STREQ(thrown.what(), "between");
        EXPECT_EQ(calls, 3) << "between is not called again once it threw";
    }
    // The throw leaves both handles open and still the caller's to close, and they can be released
    // as usual.
    EXPECT_EQ(m_files.CloseFiles(files), 0);
}

TEST_F(FileApiPosixTest, ProbesChangeNothingAndTellWhatWouldBeRefused) {
    m_folder.Write("mine", "a");
    Chmod("mine", 0444);
    // The owner may change the mode of a file that cannot be written, so this probe succeeds where
    // ProbeWrite is refused further down.
    EXPECT_EQ(m_files.ProbeSetAttributes(m_folder.PathOf("mine")), 0);
    EXPECT_EQ(m_files.ProbeWrite(m_folder.Path()), 0);
    EXPECT_EQ(m_files.ProbeWrite(m_folder.PathOf("gone")), platform::kStatusFileNotFound);
    // The probe must not have set the mode in order to find out.
    EXPECT_EQ(ModeOf("mine"), 0444u);
    if (!PermissionsApply()) {
        GTEST_SKIP() << "root may write any file and folder";
    }
    EXPECT_EQ(m_files.ProbeWrite(m_folder.PathOf("mine")), platform::kStatusAccessDenied);
    // Without the write bit, no entry can be added to or removed from the folder. The check that
    // follows is an EXPECT, so a failure does not skip the line that restores 0700.
    ASSERT_EQ(::chmod(m_folder.Path().c_str(), 0555), 0);
    EXPECT_EQ(m_files.ProbeWrite(m_folder.Path()), platform::kStatusAccessDenied);
    ASSERT_EQ(::chmod(m_folder.Path().c_str(), 0700), 0);
    // Another owner's file: only its owner (or root) may change its attributes.
    EXPECT_EQ(m_files.ProbeSetAttributes("/etc/hostname"), platform::kStatusAccessDenied);
}

// Room made in the table of open files takes no descriptor's place, not even
// at the number where the room begins, and leaves none open.
TEST(ProcessLimitsTest, ReservedRoomForOpenFilesReplacesAndLeavesNoDescriptor) {
    FileTestFolder folder;
    folder.Write("held", "x");
    const int held = ::open(folder.PathOf("held").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    struct stat before {};
    ASSERT_EQ(::fstat(held, &before), 0);
    // Measured while `held` is open, so the comparison in the loop counts the same descriptors.
    const std::size_t room = platform::OpenFileRoom();
    // A count of `held` + 1 covers the numbers up to `held` itself: if it is 3, the table is for 0
    // to 3 and ends at a number in use. 4096 is meant to reach well past it.
    for (const std::size_t count : {static_cast<std::size_t>(held) + 1, std::size_t{4096}}) {
        platform::ReserveOpenFiles(count);
        struct stat after {};
        ASSERT_EQ(::fstat(held, &after), 0);
        // A different inode would mean that another file had been put at this number.
        EXPECT_EQ(after.st_ino, before.st_ino) << "the descriptor at the room's start is kept";
        EXPECT_EQ(platform::OpenFileRoom(), room) << "nothing is left open";
    }
    ::close(held);
}

} // namespace
