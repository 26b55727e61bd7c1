/*
 * Checks the backend from SystemFiles() on Windows by calling it and then asking the Win32 API
 * directly what came of it, so the backend is not its own witness. Statuses are the system's error
 * codes, with 0 for success. Most tests open a raw handle through the backend and hand it to an
 * OwnedFile, after which the same variable can take the next one. The fixture keeps one handle on
 * the test folder for the calls that take a folder and a name. Under Wine some checks are left out
 * or the test is skipped.
 */
#include "platform/ErrorStatus.h"
#include "platform/FileApi.h"
#include "platform/OwnedFile.h"
#include "platform/WideText.h"
#include "tests/support/FileTestFolder.h"
#include "tests/support/FoldersPastMaxPath.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <string>

// The Windows file backend against its interface: statuses as the system
// gives them, device and pipe types, links, attributes, the replacement and
// paths past MAX_PATH.
namespace {

// Refuses nothing to others, so when an open with it fails with a sharing violation, the refusal
// comes from another handle on the file.
constexpr DWORD kShareAllForTest = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Wine stands in for Windows in CI; where it is known to fall short, a case
// says so instead of passing for the wrong reason.
bool RunningUnderWine() {
    // ntdll is loaded in every Windows process, so this only looks it up and there is nothing to
    // free. Wine's ntdll exports the function asked for here; the one of Windows does not.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// Members are destroyed in reverse order, so `m_opened` goes before `m_folder`: the handle on the
// folder must not outlive the folder. Keep `m_opened` declared after it.
class FileApiWindowsTest : public testing::Test {
protected:
    // Asks the system by path and not through the backend, so a wrong answer of the backend cannot
    // confirm itself.
    DWORD AttributesOf(const std::string& name) const {
        return GetFileAttributesW(PathFromText(m_folder.PathOf(name)).c_str());
    }

    // The test folder, opened for the calls on a name in it.
    platform::FileHandle Folder() {
        // Opened on first use and kept for the rest of the test.
        if (!m_opened.IsOpen()) {
            platform::FileHandle handle = 0;
            EXPECT_EQ(m_files.OpenFolder(m_folder.Path(), handle), 0);
            m_opened = platform::OwnedFile(m_files, handle);
        }
        return m_opened.Handle();
    }
    int OpenWriteExisting(const std::string& name, platform::FileHandle& handle) {
        return m_files.OpenWriteExistingAt(Folder(), name, handle);
    }

    platform::FileApi& m_files = platform::SystemFiles();
    FileTestFolder m_folder;
    platform::OwnedFile m_opened;
};

// Unlike POSIX, Windows tells a missing file from a missing folder above it, so "missing" and
// "none\x" get different codes.
TEST_F(FileApiWindowsTest, RefusedOpensGiveTheSystemsCodes) {
    m_folder.Write("ro.log", "a");
    platform::FileHandle handle = 0;
    EXPECT_EQ(m_files.OpenRead(m_folder.PathOf("missing"), handle), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(m_files.OpenRead(m_folder.PathOf("none\\x"), handle), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(OpenWriteExisting("missing", handle), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(platform::IsFileExistsStatus(m_files.CreateNew(m_folder.PathOf("ro.log"), handle)));
    // The byte E9 followed by a dot is not valid UTF-8, so the name has no wide form, and the
    // conversion's own error comes back as the status.
    EXPECT_EQ(m_files.OpenRead("caf\xe9.log", handle), ERROR_NO_UNICODE_TRANSLATION);
}

TEST_F(FileApiWindowsTest, ReadOnlyFileCannotBeOpenedForWriting) {
    m_folder.Write("ro.log", "a");
    const std::wstring path = PathFromText(m_folder.PathOf("ro.log")).wstring();
    ASSERT_NE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY), 0);
    // Wine keeps the attribute in the file's Unix permissions, through which
    // root may write all the same.
    const HANDLE probe = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    // Getting a handle means that the attribute does not bind this user, and the refusals below
    // could not happen. The probe shares nothing, so it is closed before the test leaves.
    if (probe != INVALID_HANDLE_VALUE) {
        CloseHandle(probe);
        GTEST_SKIP() << "this user writes read-only files (Wine run by root)";
    }
    platform::FileHandle handle = 0;
    // Both ways of opening for writing, and the probe, must give the same refusal.
    EXPECT_EQ(m_files.OpenWrite(m_folder.PathOf("ro.log"), handle), ERROR_ACCESS_DENIED);
    EXPECT_EQ(OpenWriteExisting("ro.log", handle), ERROR_ACCESS_DENIED);
    EXPECT_EQ(m_files.ProbeWrite(m_folder.PathOf("ro.log")), ERROR_ACCESS_DENIED);
    // A refused OpenWrite must not have emptied the file on its way.
    EXPECT_EQ(m_folder.Read("ro.log"), "a");
}

// Sets and clears the bit through one handle that was opened for reading, and checks each change
// both from outside and through the backend.
TEST_F(FileApiWindowsTest, ReadOnlyAttributeIsTheReadOnlyBit) {
    m_folder.Write("x.log", "a");
    platform::FileHandle raw = 0;
    ASSERT_EQ(m_files.OpenReadAt(Folder(), "x.log", raw), 0);
    platform::OwnedFile file(m_files, raw);
    platform::FileStatus status;
    ASSERT_EQ(m_files.StatusOf(file.Handle(), status), 0);
    std::uint16_t attributes = 0;
    ASSERT_EQ(m_files.GetAttributesOf(file.Handle(), status, attributes, true), 0);
    EXPECT_EQ(attributes & platform::kAttributeReadOnly, 0);
    // The bit is added to the attributes just read, so the others are passed back as they were;
    // clearing it below masks out this one bit in the same way.
    ASSERT_EQ(m_files.SetAttributesOf(file.Handle(), attributes | platform::kAttributeReadOnly), 0);
    EXPECT_NE(AttributesOf("x.log") & FILE_ATTRIBUTE_READONLY, 0u);
    // GetAttributesOf takes the status as an input, so it is read again after the change.
    ASSERT_EQ(m_files.StatusOf(file.Handle(), status), 0);
    ASSERT_EQ(m_files.GetAttributesOf(file.Handle(), status, attributes, true), 0);
    EXPECT_NE(attributes & platform::kAttributeReadOnly, 0);
    ASSERT_EQ(m_files.SetAttributesOf(file.Handle(), attributes & ~platform::kAttributeReadOnly),
              0);
    EXPECT_EQ(AttributesOf("x.log") & FILE_ATTRIBUTE_READONLY, 0u);
}

TEST_F(FileApiWindowsTest, DevicesAndFilesHaveTheirTypes) {
    platform::FileHandle raw = 0;
    // NUL is a device name and not a file in the current folder, so this open creates nothing.
    ASSERT_EQ(m_files.OpenWrite("NUL", raw), 0);
    platform::OwnedFile device(m_files, raw);
    platform::FileType type = platform::FileType::Unknown;
    ASSERT_EQ(m_files.GetFileType(device.Handle(), type), 0);
    EXPECT_EQ(type, platform::FileType::CharDevice);
    platform::FileStatus status;
    // Asking a device for its status must succeed; it is the kind that sets it apart from a file.
    EXPECT_EQ(m_files.StatusOf(device.Handle(), status), 0);
    EXPECT_NE(status.kind, platform::FileKind::Regular) << "a device is never converted";

    ASSERT_EQ(m_files.OpenWrite(m_folder.PathOf("f"), raw), 0);
    platform::OwnedFile file(m_files, raw);
    ASSERT_EQ(m_files.GetFileType(file.Handle(), type), 0);
    EXPECT_EQ(type, platform::FileType::Disk);
    // `status` still holds the device's values here, so the checks below depend on this call
    // having filled it again.
    ASSERT_EQ(m_files.StatusOf(file.Handle(), status), 0);
    EXPECT_EQ(status.kind, platform::FileKind::Regular);
    EXPECT_EQ(status.linkCount, 1u);
    EXPECT_EQ(status.owner, m_files.ProcessUser());
    EXPECT_EQ(file.Close(), 0);
    // The same question for a folder through its handle, and then for a file by its name in that
    // folder.
    EXPECT_EQ(m_files.StatusOf(Folder(), status), 0);
    EXPECT_EQ(status.kind, platform::FileKind::Directory);
    EXPECT_EQ(m_files.StatusAt(Folder(), "f", status), 0);
    EXPECT_EQ(status.kind, platform::FileKind::Regular);
    EXPECT_NE(status.inode, 0u) << "the file's identity";
}

TEST_F(FileApiWindowsTest, PipeWhoseWriterHasGoneReadsAsTheEnd) {
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    // The last argument leaves the buffer's size to the system. Two bytes fit, so the write
    // returns although nobody is reading yet.
    ASSERT_NE(CreatePipe(&readEnd, &writeEnd, nullptr, 0), 0);
    DWORD put = 0;
    ASSERT_NE(WriteFile(writeEnd, "ab", 2, &put, nullptr), 0);
    // The writer goes before the first read. The two bytes already in the pipe must still arrive
    // before the end is reported.
    CloseHandle(writeEnd);
    // The backend's handle is the system's handle as a number, so one made outside it can be
    // passed in, and the backend's Close releases it.
    const auto handle = reinterpret_cast<platform::FileHandle>(readEnd);
    platform::FileType type = platform::FileType::Unknown;
    ASSERT_EQ(m_files.GetFileType(handle, type), 0);
    EXPECT_EQ(type, platform::FileType::Pipe);
    char buffer[8];
    std::size_t done = 0;
    ASSERT_EQ(m_files.Read(handle, buffer, sizeof buffer, done), 0);
    EXPECT_EQ(std::string(buffer, done), "ab");
    // With the pipe drained and its writer gone, the system reports a broken pipe. The backend has
    // to turn that into a success with no bytes, the same as the end of a file.
    ASSERT_EQ(m_files.Read(handle, buffer, sizeof buffer, done), 0);
    EXPECT_EQ(done, 0u);
    EXPECT_EQ(m_files.Close(handle), 0);
}

TEST_F(FileApiWindowsTest, PipeWithoutDataFailsItsReadInsteadOfWaiting) {
    // The process id keeps test programs that run at the same time from using the same pipe name.
    const std::wstring name = L"\\\\.\\pipe\\razidediz-" + std::to_wstring(GetCurrentProcessId());
    // Outbound means that the server writes and the client reads. The server never writes here, so
    // the client finds a pipe that is open but empty.
    const HANDLE server =
        CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 64, 64, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    platform::FileHandle raw = 0;
    ASSERT_EQ(m_files.OpenRead(platform::Utf8FromWide(name), raw), 0);
    platform::OwnedFile client(m_files, raw);
    char buffer[8];
    std::size_t done = 0;
    // A writer is still connected, so this must not look like the end, which would be status 0
    // with no bytes. The server's handle is closed only after the read for that reason.
    EXPECT_EQ(m_files.Read(client.Handle(), buffer, sizeof buffer, done), ERROR_NO_DATA);
    CloseHandle(server);
}

// The first half cuts "abcdef" to "abc" and reads "bc" from offset 1, so the handle must allow
// both reading and writing.
TEST_F(FileApiWindowsTest, NewFileIsReadAgainAfterSeekAndTruncate) {
    platform::FileHandle raw = 0;
    ASSERT_EQ(m_files.CreateNew(m_folder.PathOf("scratch.txt"), raw), 0);
    platform::OwnedFile file(m_files, raw);
    ASSERT_EQ(m_files.Write(file.Handle(), "abcdef", 6), 0);
    ASSERT_EQ(m_files.Truncate(file.Handle(), 3), 0);
    ASSERT_EQ(m_files.Seek(file.Handle(), 1), 0);
    char buffer[8];
    std::size_t done = 0;
    ASSERT_EQ(m_files.Read(file.Handle(), buffer, sizeof buffer, done), 0);
    EXPECT_EQ(std::string(buffer, done), "bc");
    ASSERT_EQ(m_files.Truncate(file.Handle(), 0), 0);
    // The read above left the position at 3. Writing there after the truncation to 0 would put
    // three zero bytes in front of the "x".
    ASSERT_EQ(m_files.Seek(file.Handle(), 0), 0);
    ASSERT_EQ(m_files.Write(file.Handle(), "x", 1), 0);
    EXPECT_EQ(file.Close(), 0);
    EXPECT_EQ(m_folder.Read("scratch.txt"), "x");
}

// Each probe is asked about something that would work and something that would not, and the checks
// at the end show that the file kept its attribute and its bytes.
TEST_F(FileApiWindowsTest, ProbesChangeNothingAndSayWhatTheCallWouldDo) {
    m_folder.Write("x.log", "a");
    EXPECT_EQ(m_files.ProbeWrite(m_folder.PathOf("x.log")), 0);
    EXPECT_EQ(m_files.ProbeWrite(m_folder.Path()), 0);
    EXPECT_EQ(m_files.ProbeWrite(m_folder.PathOf("missing")), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(m_files.ProbeSetAttributes(m_folder.PathOf("x.log")), 0);
    EXPECT_EQ(m_files.ProbeSetAttributes(m_folder.PathOf("missing")), ERROR_FILE_NOT_FOUND);
    ASSERT_NE(
        SetFileAttributesW(PathFromText(m_folder.PathOf("x.log")).c_str(), FILE_ATTRIBUTE_READONLY),
        0);
    // Wine keeps the attribute as the Unix permissions, so the file's
    // security no longer grants writing its attributes there.
    if (!RunningUnderWine()) {
        EXPECT_EQ(m_files.ProbeSetAttributes(m_folder.PathOf("x.log")), 0)
            << "a read-only file still takes new attributes";
    }
    EXPECT_NE(AttributesOf("x.log") & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_EQ(m_folder.Read("x.log"), "a");
}

TEST_F(FileApiWindowsTest, FolderFlushesSucceedAfterTheFilesWent) {
    platform::FileHandle folder = 0;
    // The trailing backslash is deliberate: a folder must open with it as well as without.
    ASSERT_EQ(m_files.OpenFolder(m_folder.Path() + "\\", folder), 0);
    platform::OwnedFile opened(m_files, folder);
    platform::FileHandle raw = 0;
    ASSERT_EQ(m_files.CreateNew(m_folder.PathOf("new.txt"), raw), 0);
    ASSERT_EQ(m_files.Write(raw, "abc", 3), 0);
    ASSERT_EQ(m_files.Close(raw), 0);
    // The flushes come after a write, a close and a rename, so there is a new file and a changed
    // folder entry to bring to the disk.
    ASSERT_EQ(m_files.RenameAt(opened.Handle(), "new.txt", "x.log"), 0);
    EXPECT_EQ(m_files.SyncFileSystem(opened.Handle()), 0);
    EXPECT_EQ(m_files.SyncFolder(opened.Handle()), 0);
    // Nothing to flush is a success.
    EXPECT_EQ(m_files.FlushFiles({}), 0);
    EXPECT_EQ(m_folder.Read("x.log"), "abc");
    EXPECT_EQ(m_files.OpenFolder(m_folder.PathOf("missing"), raw), ERROR_FILE_NOT_FOUND);
}

// Windows has no leases; the backend's stand-in is refused while another
// writer holds the file and keeps writers out while it is held.
TEST_F(FileApiWindowsTest, ReadLeaseKeepsOtherWritersOutUntilThisProcessWrites) {
    m_folder.Write("x.log", "a");
    const std::wstring path = PathFromText(m_folder.PathOf("x.log")).wstring();
    platform::FileHandle raw = 0;
    ASSERT_EQ(m_files.OpenReadAt(Folder(), "x.log", raw), 0);
    platform::OwnedFile reading(m_files, raw);
    // This open shares everything, so any conflict with the lease comes from its write access
    // alone.
    const HANDLE writer = CreateFileW(path.c_str(), GENERIC_WRITE, kShareAllForTest, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE) << "a read handle alone keeps nobody out";
    bool taken = false;
    // Refused while the writer is open. Closing the writer is all that changes before the same
    // call succeeds.
    EXPECT_TRUE(platform::IsInUseStatus(m_files.TakeReadLease(reading.Handle(), taken)));
    CloseHandle(writer);
    ASSERT_EQ(m_files.TakeReadLease(reading.Handle(), taken), 0);
    EXPECT_TRUE(taken);
    // The same open that worked before the lease now has to fail, and with a sharing violation
    // rather than some other refusal.
    EXPECT_EQ(CreateFileW(path.c_str(), GENERIC_WRITE, kShareAllForTest, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    bool held = false;
    // The refused writer must not have cost the holder its lease.
    ASSERT_EQ(m_files.ReadLeaseHeld(reading.Handle(), held), 0);
    EXPECT_TRUE(held);
    // This process's own rewrite in place gives the stand-in up, and only
    // that file's: another file's lease still keeps its writers out.
    m_folder.Write("y.log", "b");
    platform::FileHandle otherRaw = 0;
    ASSERT_EQ(m_files.OpenReadAt(Folder(), "y.log", otherRaw), 0);
    platform::OwnedFile other(m_files, otherRaw);
    ASSERT_EQ(m_files.TakeReadLease(other.Handle(), taken), 0);
    // Opening for writing through the backend is what gives up the lease on x.log; no byte has to
    // be written.
    ASSERT_EQ(OpenWriteExisting("x.log", raw), 0);
    EXPECT_EQ(m_files.Close(raw), 0);
    ASSERT_EQ(m_files.ReadLeaseHeld(other.Handle(), held), 0);
    EXPECT_TRUE(held);
    const std::wstring otherPath = PathFromText(m_folder.PathOf("y.log")).wstring();
    // Being told that the lease is held is not enough, so another writer is actually tried on
    // y.log.
    EXPECT_EQ(CreateFileW(otherPath.c_str(), GENERIC_WRITE, kShareAllForTest, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr),
              INVALID_HANDLE_VALUE);
}

TEST_F(FileApiWindowsTest, SymbolicLinkIsALinkUnlessFollowed) {
    m_folder.Write("target.log", "a");
    const std::wstring link = PathFromText(m_folder.PathOf("link.log")).wstring();
    const std::wstring target = PathFromText(m_folder.PathOf("target.log")).wstring();
    // Making a link needs a privilege or developer mode, and the flag is what lets developer mode
    // suffice. Where neither is there, the call returns 0 and the test is skipped.
    if (CreateSymbolicLinkW(link.c_str(), target.c_str(),
                            SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) == 0) {
        GTEST_SKIP() << "symbolic links cannot be made here: " << GetLastError();
    }
    if (RunningUnderWine()) {
        GTEST_SKIP() << "Wine makes the link but cannot open it as a reparse point";
    }
    platform::FileStatus status;
    ASSERT_EQ(m_files.StatusAt(Folder(), "link.log", status), 0);
    EXPECT_TRUE(status.isSymbolicLink);
    // The target is a regular file, but the link is not reported as one, so code that looks for
    // regular files passes over it.
    EXPECT_EQ(status.kind, platform::FileKind::Other);
    platform::FileHandle refused = 0;
    EXPECT_TRUE(
        platform::IsLinkNotFollowedStatus(m_files.OpenReadAt(Folder(), "link.log", refused)))
        << "a link as the name is never followed";
    std::string resolved;
    ASSERT_EQ(m_files.ResolvePath(m_folder.PathOf("link.log"), resolved), 0);
    // The test folder's own path may be spelled differently once resolved, so the expected text is
    // built from its resolved form.
    std::string folder;
    ASSERT_EQ(m_files.ResolvePath(m_folder.Path(), folder), 0);
    EXPECT_EQ(resolved, folder + "\\target.log");
    platform::FileHandle handle = 0;
    EXPECT_TRUE(
        platform::IsFileExistsStatus(m_files.CreateNew(m_folder.PathOf("link.log"), handle)))
        << "a link counts as there";
}

// Goes through a whole replacement: read the original's status, create a file beside it, adopt
// owner, permissions and attributes, write, close, and rename over the original.
TEST_F(FileApiWindowsTest, ReplacementTakesTheOriginalsAttributesAndName) {
    m_folder.Write("x.log", "old");
    // Hidden is the telling flag, since Windows sets the archive flag on new files by itself.
    ASSERT_NE(SetFileAttributesW(PathFromText(m_folder.PathOf("x.log")).c_str(),
                                 FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN),
              0);
    platform::FileHandle raw = 0;
    ASSERT_EQ(m_files.OpenReadAt(Folder(), "x.log", raw), 0);
    platform::OwnedFile reading(m_files, raw);
    platform::FileStatus original;
    ASSERT_EQ(m_files.StatusOf(reading.Handle(), original), 0);

    ASSERT_EQ(m_files.CreateNewAt(Folder(), "new.txt", raw), 0);
    platform::OwnedFile replacement(m_files, raw);
    platform::FileStatus created;
    // The status of the new file before anything is adopted, which the call below takes next to
    // the original's.
    ASSERT_EQ(m_files.StatusOf(replacement.Handle(), created), 0);
    ASSERT_EQ(m_files.AdoptOwnerAndPermissions(replacement.Handle(), original, created), 0);
    bool copiedSame = false;
    ASSERT_EQ(m_files.CopyExtendedAttributesOf(reading.Handle(), replacement.Handle(), copiedSame,
                                               true, true),
              0);
    bool same = false;
    ASSERT_EQ(m_files.SameExtendedAttributes(reading.Handle(), replacement.Handle(), same), 0);
    // What the copy says about its own result must agree with a separate comparison, whichever way
    // it turns out.
    EXPECT_EQ(copiedSame, same);
    if (!RunningUnderWine()) { // Wine maps the list through Unix permissions
        EXPECT_TRUE(same);
    }
    ASSERT_EQ(m_files.Write(replacement.Handle(), "new", 3), 0);
    ASSERT_EQ(replacement.Close(), 0);
    // Over the file while it is still open for reading, as a run renames.
    ASSERT_EQ(m_files.RenameAt(Folder(), "new.txt", "x.log"), 0);
    // Closed only after the rename, so the rename had to succeed with a reader still on the old
    // file.
    ASSERT_EQ(reading.Close(), 0);

    EXPECT_EQ(m_folder.Read("x.log"), "new");
    EXPECT_FALSE(m_folder.Exists("new.txt"));
    // The name now stands for the new file, so the flag can only be there because it was carried
    // over.
    EXPECT_NE(AttributesOf("x.log") & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_NE(AttributesOf("x.log") & FILE_ATTRIBUTE_ARCHIVE, 0u);
    // The replacement is readable and writable again by its user.
    ASSERT_EQ(OpenWriteExisting("x.log", raw), 0);
    EXPECT_EQ(m_files.Close(raw), 0);
}

// Creates, writes, reads, resolves and deletes by a path longer than MAX_PATH, which is 260
// characters.
TEST_F(FileApiWindowsTest, PathsPastMaxPathWorkWhole) {
    std::string folder = m_folder.Path();
    // The helper changes `folder` to the deep path it made. An ASSERT that fails inside it ends
    // only the helper, so this wrapper is needed to end the test as well.
    ASSERT_NO_FATAL_FAILURE(CreateFoldersPastMaxPath(folder));
    const std::string path = folder + "\\x.log";
    // Makes sure that the path is really past the limit; otherwise the test would pass without
    // trying anything.
    ASSERT_GT(path.size(), static_cast<std::size_t>(MAX_PATH));
    platform::FileHandle raw = 0;
    ASSERT_EQ(m_files.CreateNew(path, raw), 0);
    ASSERT_EQ(m_files.Write(raw, "abc", 3), 0);
    ASSERT_EQ(m_files.Close(raw), 0);
    ASSERT_EQ(m_files.OpenRead(path, raw), 0);
    char buffer[8];
    std::size_t done = 0;
    ASSERT_EQ(m_files.Read(raw, buffer, sizeof buffer, done), 0);
    EXPECT_EQ(std::string(buffer, done), "abc");
    ASSERT_EQ(m_files.Close(raw), 0);
    if (!RunningUnderWine()) { // Wine resolves no path past MAX_PATH
        std::string resolved;
        ASSERT_EQ(m_files.ResolvePath(path, resolved), 0);
        // Only the length is compared. A long-path prefix left on the result would make it longer
        // than the path given.
        EXPECT_EQ(resolved.size(), path.size());
    }
    // From here on `raw` is the handle on the deep folder, and the file is deleted by its short
    // name relative to it.
    ASSERT_EQ(m_files.OpenFolder(folder, raw), 0);
    EXPECT_EQ(m_files.DeleteAt(raw, "x.log"), 0);
    EXPECT_EQ(m_files.DeleteAt(raw, "x.log"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(m_files.Close(raw), 0);
}

} // namespace
