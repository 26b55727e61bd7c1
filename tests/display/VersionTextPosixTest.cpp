/*
 * Puts program files into a test folder, some copied from real ones and some built with ElfImage,
 * and compares what VersionTextOfFile returns for each. Whatever keeps a record from being read
 * has to end in the same placeholder text, not in an exception. A record that is found has to give
 * its own numbers.
 */
#include "display/VersionText.h"

#include "platform/VersionRecord.h"
#include "tests/platform/VersionTestFiles.h"
#include "tests/support/FileTestFolder.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace version_test;

// The version text of POSIX program files: ELF notes of other layouts, files
// without one, and permissions.
namespace {

// What the program shows without a version record to read.
constexpr const char* kNoVersion = "?.??";

TEST(GetVersionTextPosixTest, FilesWithoutAReadableRecordShowNoVersion) {
    FileTestFolder folder;
    const std::string noRecord = folder.PathOf("true");
    std::filesystem::copy_file("/bin/true", noRecord);
    const std::string text = folder.PathOf("notes.txt");
    WriteFile(text, {'Q', 'S', 'O', ':', '\n'});
    const std::string badSignature = folder.PathOf("bad-signature");
    // The note has the name and type of a readable one, so finding the note is not enough: its
    // content must be checked too.
    WriteFile(badSignature, ElfImage({}, {{"Razidediz", kVersionNoteType,
                                           FixedVersion(false, 0x00010000, 1, 0x12345678)}}));
    const std::string shortRecord = folder.PathOf("short-record");
    WriteFile(shortRecord, ElfImage({}, {{"Razidediz", kVersionNoteType, {1, 2, 3, 4}}}));

    // The last three name no regular file: a missing one, the folder itself and an empty path.
    for (const std::string& path : {noRecord, text, badSignature, shortRecord,
                                    folder.PathOf("missing"), folder.Path(), std::string()}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(display::VersionTextOfFile(path), kNoVersion);
    }
}

TEST(GetVersionTextPosixTest, UnreadableProgramFileShowsNoVersion) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads a file without read permission";
    }
    FileTestFolder folder;
    const std::string copy = folder.PathOf("copy");
    // The program's own file is copied because it does hold a record; only the missing permission
    // can then lead to the placeholder.
    std::filesystem::copy_file(platform::ProgramFilePath(), copy);
    ASSERT_EQ(::chmod(copy.c_str(), 0), 0);
    EXPECT_EQ(display::VersionTextOfFile(copy), kNoVersion);
}

TEST(GetVersionTextPosixTest, RecordOfAnotherLayoutIsRead) {
    FileTestFolder folder;
    const std::string path = folder.PathOf("program");
    // 0x0002000A holds 2 and 10 in its halves and 0x00030000 holds 3 in its upper half, hence
    // "2.103".
    WriteFile(path, ElfImage({false, true, true, true, 4},
                             {{"Razidediz", kVersionNoteType,
                               FixedVersion(true, 0x0002000A, 0x00030000)}}));
    EXPECT_EQ(display::VersionTextOfFile(path), "2.103");
}

} // namespace
