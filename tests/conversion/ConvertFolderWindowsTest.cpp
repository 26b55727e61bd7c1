/*
 * Runs the conversion on real files through the Windows file system and checks the outcome in
 * bytes, attributes, file identity and messages. Where a case needs a file in use,
 * HeldByAnotherProgram starts a child process and talks to it over two pipes; its constructor
 * reports trouble through IsHeld alone, so a test must assert that before it runs the conversion.
 * Two cases install a FaultyFileApi to look at the calls the run made. Files are set up and read
 * back partly with direct Win32 calls, whose handles are closed before the run starts.
 */
#include "platform/IoError.h"
#include "platform/WideText.h"
#include "tests/conversion/ConversionFixture.h"
#include "tests/conversion/RecordingObserver.h"
#include "tests/support/FileApiFaults.h"
#include "tests/support/FoldersPastMaxPath.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace conversion {

// The run's cases that are Windows' own: the read-only attribute, a file held
// open for writing by another program, a drive root whose paths carry a
// doubled separator, and paths past MAX_PATH.
namespace {

// A failed lookup returns INVALID_FILE_ATTRIBUTES, which has all bits set, so a missing file would
// fail the read-only check below and not pass it by accident.
DWORD AttributesOf(const std::string& path) {
    return GetFileAttributesW(PathFromText(path).c_str());
}

// Another program that holds `path` open for writing (HoldFileWindows.cpp)
// until this object goes.
class HeldByAnotherProgram {
public:
    // Starts the child with one pipe as its input and one as its output, then blocks until it
    // answers "held\n" or its output closes. If a pipe or the process cannot be made, m_held stays
    // false and nothing is thrown.
    explicit HeldByAnotherProgram(const std::string& path) {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE childInput = nullptr;
        HANDLE childOutput = nullptr;
        if (CreatePipe(&childInput, &m_input, &inherit, 0) == 0) {
            return;
        }
        if (CreatePipe(&m_output, &childOutput, &inherit, 0) == 0) {
            CloseHandle(childInput);
            return;
        }
        // The pipes were created inheritable for the child's sake, so this end is taken out again.
        // A child that inherited the write end of its own input would never see that input close,
        // and the destructor would wait forever.
        SetHandleInformation(m_input, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(m_output, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = childInput;
        startup.hStdOutput = childOutput;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        // Both paths are quoted because they may contain spaces. The string is not const, as
        // CreateProcessW may write into the command line buffer.
        std::wstring commandLine = L"\"" + PathFromText(RAZIDEDIZ_HOLD_FILE).wstring() + L"\" \"" +
                                   PathFromText(path).wstring() + L"\"";
        m_started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                   nullptr, &startup, &m_process) != 0;
        // The child has its own copies by now. While this process kept the write end of the output
        // open, the read below could not end if the child died without answering.
        CloseHandle(childInput);
        CloseHandle(childOutput);
        char said[5] = {};
        DWORD got = 0;
        // The bytes read carry no terminator, so the count builds the string; a shorter or
        // different answer leaves m_held false.
        m_held = m_started && ReadFile(m_output, said, sizeof said, &got, nullptr) != 0 &&
                 std::string(said, got) == "held\n";
    }
    // The order matters: the input closes first, since that tells the child to end, and waiting
    // before it would never finish. The process handles exist only if the start succeeded.
    ~HeldByAnotherProgram() {
        CloseHandle(m_input); // the program lets go of the file and ends
        if (m_started) {
            WaitForSingleObject(m_process.hProcess, INFINITE);
            CloseHandle(m_process.hThread);
            CloseHandle(m_process.hProcess);
        }
        CloseHandle(m_output);
    }
    // A copy would close the same handles a second time.
    HeldByAnotherProgram(const HeldByAnotherProgram&) = delete;
    HeldByAnotherProgram& operator=(const HeldByAnotherProgram&) = delete;

    bool IsHeld() const { return m_held; }

private:
    HANDLE m_input = nullptr;
    HANDLE m_output = nullptr;
    PROCESS_INFORMATION m_process{};
    bool m_started = false;
    bool m_held = false;
};

using ConvertFolderWindowsTest = ConversionTest;

TEST_F(ConvertFolderWindowsTest, ReadOnlyAttributeIsClearedAndTheOtherAttributesKept) {
    m_folder.Write("x.log", "a\n");
    const std::string path = m_folder.PathOf("x.log");
    ASSERT_NE(SetFileAttributesW(PathFromText(path).c_str(),
                                 FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE),
              0);
    Run({"x.log"});
    EXPECT_EQ(m_folder.Read("x.log"), "a\r\n\r\n");
    const DWORD attributes = AttributesOf(path);
    EXPECT_EQ(attributes & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_NE(attributes & FILE_ATTRIBUTE_ARCHIVE, 0u);
}

TEST_F(ConvertFolderWindowsTest, FileWhoseBytesAreRightIsLeftAlone) {
    m_folder.Write("x.log", "QSO: 1\r\n");
    // Opens the file for its attributes alone, shares it fully and closes it again, so the look
    // does not get in the way of the run. These are direct Win32 calls and do not appear among the
    // recorded ones.
    const auto info = [this] {
        BY_HANDLE_FILE_INFORMATION found{};
        const HANDLE file =
            CreateFileW(PathFromText(m_folder.PathOf("x.log")).c_str(), FILE_READ_ATTRIBUTES,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(file, INVALID_HANDLE_VALUE);
        GetFileInformationByHandle(file, &found);
        CloseHandle(file);
        return found;
    };
    const BY_HANDLE_FILE_INFORMATION before = info();
    FaultyFileApi files;
    ScopedFileApi installed(files);
    Run({"x.log"});
    const BY_HANDLE_FILE_INFORMATION after = info();
    // The file index tells whether the name still leads to the same file: a replacement by a new
    // file would normally change it, and a rewrite in place would move the write time.
    EXPECT_EQ(after.nFileIndexLow, before.nFileIndexLow);
    EXPECT_EQ(after.nFileIndexHigh, before.nFileIndexHigh);
    EXPECT_EQ(CompareFileTime(&after.ftLastWriteTime, &before.ftLastWriteTime), 0);
    EXPECT_EQ(files.CountOf("OpenWriteExisting"), 0);
    EXPECT_EQ(files.CountOf("Rename"), 0);
}

TEST_F(ConvertFolderWindowsTest, FileHeldOpenForWritingElsewhereCannotBeOpened) {
    m_folder.Write("a.log", "1\n");
    m_folder.Write("b.log", "2\n");
    m_folder.Write("c.log", "3\n");
    HeldByAnotherProgram held(m_folder.PathOf("b.log"));
    ASSERT_TRUE(held.IsHeld());
    RunFails({"a.log", "b.log", "c.log"}, "Cannot open file " + m_folder.PathOf("b.log"));
    // The run goes in list order and stops at the first failure, so a.log is already converted
    // while c.log has not been touched.
    EXPECT_EQ(m_folder.Read("a.log"), "1\r\n\r\n");
    EXPECT_EQ(m_folder.Read("b.log"), "2\n");
    EXPECT_EQ(m_folder.Read("c.log"), "3\n");
}

// The check says so of a held file, with the run's message, and goes on to
// the files after it, which it would convert; it changes none of them.
TEST_F(ConvertFolderWindowsTest, CheckPredictsTheRefusalOfAFileHeldOpenElsewhere) {
    m_folder.Write("a.log", "1\n");
    m_folder.Write("b.log", "2\n");
    // Already ends its line correctly, so its report is the one without changes.
    m_folder.Write("c.log", "3\r\n");
    HeldByAnotherProgram held(m_folder.PathOf("b.log"));
    ASSERT_TRUE(held.IsHeld());
    RecordingObserver observer;
    CheckFolder(
        m_folder.Path(), NameList({"a.log", "b.log", "c.log"}), m_progress, [] {}, observer);
    ASSERT_EQ(observer.m_failures.size(), 1u);
    EXPECT_EQ(observer.m_failures.front().m_message,
              "Cannot open file " + m_folder.PathOf("b.log"));
    // Holds the reports of a.log and c.log in that order. The held b.log appears among the
    // failures instead.
    ASSERT_EQ(observer.m_done.size(), 2u);
    EXPECT_TRUE(observer.m_done[0].m_report.BytesChange());
    EXPECT_FALSE(observer.m_done[1].m_report.Changes());
    EXPECT_EQ(m_folder.Read("a.log"), "1\n");
    EXPECT_EQ(m_folder.Read("b.log"), "2\n");
}

// In the root of the test folder's drive, under names of its own: a root
// that may not be written (a real C:\ for a user who is no administrator)
// skips the case.
TEST_F(ConvertFolderWindowsTest, DriveRootPathsCarryADoubledSeparator) {
    const std::string root = m_folder.Path().substr(0, 3); // "C:\"
    // Stops the test if the folder is not on a drive letter, as with a network path, where the
    // first three characters are no root.
    ASSERT_EQ(root.substr(1), ":\\");
    // The process number keeps test programs running at the same time from using each other's
    // files in the shared root.
    const std::string name = "razidediz-" + std::to_string(GetCurrentProcessId()) + ".log";
    const std::string gone = "razidediz-gone-" + std::to_string(GetCurrentProcessId()) + ".log";
    const std::filesystem::path file = PathFromText(root + name);
    {
        // The inner block closes the stream before the run, which would otherwise meet a file
        // still open for writing.
        std::ofstream out(file, std::ios::binary);
        if (!(out << "a\n")) {
            GTEST_SKIP() << "the drive root cannot be written";
        }
    }
    FaultyFileApi files;
    ScopedFileApi installed(files);
    try {
        // The second name does not exist, so the run converts the first file and then fails with a
        // message that shows how the path was joined.
        RunIn(root, {name, gone});
        ADD_FAILURE() << "the run did not fail";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot open file " + root + "\\" + gone);
    }
    std::ifstream in(file, std::ios::binary);
    const std::string converted{std::istreambuf_iterator<char>(in), {}};
    // Windows would refuse to remove the file while this stream has it open. The removal comes
    // before the checks on the content, so a failed one cannot leave the file in the root.
    in.close();
    std::filesystem::remove(file);
    EXPECT_EQ(converted, "a\r\n\r\n");
    ASSERT_FALSE(files.Calls().empty());
    // Paths keep the doubled separator; calls on a name in the folder opened
    // by that path name the plain name.
    EXPECT_EQ(files.Calls()[0].operation, "OpenFolder");
    EXPECT_EQ(files.Calls()[0].path, root + "\\");
    bool scratchInRoot = false;
    for (const FaultyFileApi::Call& call : files.Calls()) {
        SCOPED_TRACE(call.operation);
        if (call.operation.ends_with("At")) {
            EXPECT_EQ(call.path.find('\\'), std::string::npos) << call.path;
        } else {
            // rfind with position 0 tests for a prefix: a path that is given must begin with the
            // drive, a colon and two backslashes.
            EXPECT_TRUE(call.path.empty() || call.path.rfind(root + "\\", 0) == 0) << call.path;
        }
        // The plain name shows that the scratch file was created in the opened folder itself, here
        // the drive root.
        scratchInRoot =
            scratchInRoot || (call.operation == "CreateNewAt" && call.path == "temp.txt");
    }
    EXPECT_TRUE(scratchInRoot);
}

TEST_F(ConvertFolderWindowsTest, PathsPastMaxPathAreConvertedWhole) {
    std::string folder = m_folder.Path();
    // A failed ASSERT inside the helper would leave just the helper, so this macro ends the test
    // as well.
    ASSERT_NO_FATAL_FAILURE(CreateFoldersPastMaxPath(folder));
    const std::string path = folder + "\\deep.log";
    ASSERT_GT(path.size(), static_cast<std::size_t>(MAX_PATH));
    std::wstring longPath;
    // The Win32 calls of this test need the long form to get past MAX_PATH. The run below is given
    // the ordinary folder text and has to cope with its length by itself.
    ASSERT_EQ(platform::LongPathOf(path, longPath), 0);
    const HANDLE file = CreateFileW(longPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_NE(WriteFile(file, "QSO;\n", 5, &written, nullptr), 0);
    // Opened with no sharing, so it must be closed before the run can open the file.
    CloseHandle(file);

    RunIn(folder, {"deep.log"});

    // The expected text takes 8 bytes. The larger buffer lets surplus bytes show up as a mismatch
    // instead of being cut off.
    char bytes[16] = {};
    DWORD got = 0;
    const HANDLE converted = CreateFileW(longPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(converted, INVALID_HANDLE_VALUE);
    ReadFile(converted, bytes, sizeof bytes, &got, nullptr);
    CloseHandle(converted);
    EXPECT_EQ(std::string(bytes, got), "QSO:\r\n\r\n");
}

} // namespace

} // namespace conversion
