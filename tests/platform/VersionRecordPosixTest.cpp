/*
 * Checks how a version record is found in an ELF program file, read and decoded, both on this test
 * program itself and on small images built in memory. A read takes three steps in order: ask for
 * the record's size, read that many bytes, then query the two version words. A size of zero means
 * that there is no usable record, whatever the cause, and ends the steps. The test program has a
 * main of its own because one test runs a copy of it to learn what path the copy reports.
 */
#include "platform/VersionRecord.h"

#include "tests/platform/VersionTestFiles.h"
#include "tests/support/FileTestFolder.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace version_test;

namespace {

// Run with this flag, the test program prints its own program file path and
// exits: how a copy of it in a deep folder reports where it is.
constexpr const char* kPrintPathFlag = "--print-program-file-path";

// Two numbers share a word, the first in the upper 16 bits: version 2.3 gives 0x00020003. The
// second must stay below 65536, or it would spill into the first.
constexpr std::uint32_t kProjectMS = (RAZIDEDIZ_VERSION_MAJOR << 16) | RAZIDEDIZ_VERSION_MINOR;
constexpr std::uint32_t kProjectLS = (RAZIDEDIZ_VERSION_PATCH << 16) | RAZIDEDIZ_VERSION_TWEAK;

// Steps not reached keep these defaults, so a failed check shows how far the read came.
struct ReadResult {
    std::uint32_t size = 0;
    bool read = false;
    bool queried = false;
    std::uint32_t ms = 0;
    std::uint32_t ls = 0;
};

// The steps the version text takes, on one file.
ReadResult ReadAll(const std::string& path) {
    ReadResult result;
    result.size = platform::VersionRecordSize(path);
    if (result.size == 0) {
        return result;
    }
    std::vector<unsigned char> record(result.size);
    result.read = platform::ReadVersionRecord(path, result.size, record.data());
    if (result.read) {
        result.queried =
            platform::QueryFileVersion(record.data(), result.size, result.ms, result.ls);
    }
    return result;
}

// Returns all that the command prints. The output is read to its end before pclose, which waits
// for the command and gives its status; any status but zero throws, and so fails the test.
std::string RunAndCapture(const std::string& command) {
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        throw std::runtime_error("cannot run " + command);
    }
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) {
        output.append(chunk, got);
    }
    if (::pclose(pipe) != 0) {
        throw std::runtime_error(command + " failed");
    }
    return output;
}

} // namespace

TEST(VersionRecordTest, ThisProgramCarriesTheProjectVersion) {
    const ReadResult result = ReadAll(platform::ProgramFilePath());
    EXPECT_EQ(result.size, 16u);
    ASSERT_TRUE(result.read);
    ASSERT_TRUE(result.queried);
    EXPECT_EQ(result.ms, kProjectMS);
    EXPECT_EQ(result.ls, kProjectLS);
}

TEST(VersionRecordTest, ProgramFilePathIsWholeInADeepFolder) {
    FileTestFolder folder;
    std::string deep = folder.Path();
    // Six levels of 121 characters each, with the slash, make 726 even before the folder's own
    // path and the file name. Each name stays well within the usual limit of 255 for one part.
    for (int level = 0; level < 6; ++level) {
        deep += "/" + std::string(120, static_cast<char>('a' + level));
    }
    std::filesystem::create_directories(deep);
    const std::string copy = deep + "/copy-of-test";
    std::filesystem::copy_file(platform::ProgramFilePath(), copy);
    ASSERT_GT(copy.size(), 700u); // beyond any first guess at the room needed

    // The quotes keep the shell from splitting the path. The copy can be run because copy_file
    // takes the permissions along, and it prints no line end, so the output must equal the path
    // exactly.
    EXPECT_EQ(RunAndCapture("'" + copy + "' " + kPrintPathFlag), copy);
    EXPECT_EQ(ReadAll(copy).ms, kProjectMS);
}

struct LayoutCase {
    const char* name;
    ElfLayout layout;
};

// GoogleTest finds this overload through the argument's type, so it must stay in the namespace of
// LayoutCase. Failures then show the case's name instead of its bytes.
void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.name;
}

class VersionRecordLayoutTest : public testing::TestWithParam<LayoutCase> {};

// The five bytes of the GNU note are no multiple of four, so the walk must also count the padding
// to reach the next note. The record's words stand for 2.3 and 4.5 and must come out the same in
// either byte order.
TEST_P(VersionRecordLayoutTest, FindsAndReadsTheRecord) {
    const ElfLayout& layout = GetParam().layout;
    FileTestFolder folder;
    const std::string path = folder.PathOf("program");
    // A GNU note before ours: the walk must step over it by its sizes.
    WriteFile(path, ElfImage(layout, {{"GNU", 3, {1, 2, 3, 4, 5}},
                                      {"Razidediz", kVersionNoteType,
                                       FixedVersion(layout.bigEndian, 0x00020003, 0x00040005)}}));

    const ReadResult result = ReadAll(path);
    EXPECT_EQ(result.size, 16u);
    EXPECT_TRUE(result.read);
    EXPECT_TRUE(result.queried);
    EXPECT_EQ(result.ms, 0x00020003u);
    EXPECT_EQ(result.ls, 0x00040005u);
}

// The cases vary word size, byte order, whether segments, sections or both lead to the notes, and
// the notes' alignment. The names become part of the test names, so they may hold only letters,
// digits and underscores and must differ.
INSTANTIATE_TEST_SUITE_P(
    Layouts, VersionRecordLayoutTest,
    testing::Values(LayoutCase{"Elf64Little", {true, false, true, true, 4}},
                    LayoutCase{"Elf64Big", {true, true, true, true, 4}},
                    LayoutCase{"Elf32Little", {false, false, true, true, 4}},
                    LayoutCase{"Elf32Big", {false, true, true, true, 4}},
                    LayoutCase{"Elf64SegmentsOnly", {true, false, true, false, 4}},
                    LayoutCase{"Elf64SectionsOnly", {true, false, false, true, 4}},
                    LayoutCase{"Elf32BigSectionsOnly", {false, true, false, true, 4}},
                    LayoutCase{"Elf64EightByteNotes", {true, false, true, true, 8}}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

struct NoRecordCase {
    const char* name;
    std::vector<Note> notes;
};

void PrintTo(const NoRecordCase& c, std::ostream* out) {
    *out << c.name;
}

class VersionRecordAbsentTest : public testing::TestWithParam<NoRecordCase> {};

// Reading is tried even though the size is zero: it must look for the record itself and not rely
// on the caller having asked first.
TEST_P(VersionRecordAbsentTest, SizeIsZero) {
    FileTestFolder folder;
    const std::string path = folder.PathOf("program");
    WriteFile(path, ElfImage({}, GetParam().notes));
    EXPECT_EQ(platform::VersionRecordSize(path), 0u);
    unsigned char record[16];
    EXPECT_FALSE(platform::ReadVersionRecord(path, 16, record));
}

const std::vector<unsigned char> kVersion = FixedVersion(false, 0x00010000, 1);

// Owner and type must match exactly, with the closing NUL counted in the owner. The last case
// claims 0xFFFFFFF0 bytes: with 12 for the note's header and 4 for "GNU" and its NUL, a 32-bit sum
// wraps to 0, so a walk that added that way would miss the overrun.
INSTANTIATE_TEST_SUITE_P(
    Notes, VersionRecordAbsentTest,
    testing::Values(NoRecordCase{"NoNotes", {}},
                    NoRecordCase{"OtherOwner", {{"GNU", kVersionNoteType, kVersion}}},
                    NoRecordCase{"OtherType", {{"Razidediz", 2, kVersion}}},
                    NoRecordCase{"OwnerPrefix", {{"Razidedi", kVersionNoteType, kVersion}}},
                    NoRecordCase{"OwnerWithoutNul",
                                 {{"Razidediz", kVersionNoteType, kVersion, true}}},
                    NoRecordCase{"DescriptorPastTheArea",
                                 {{"Razidediz", kVersionNoteType, kVersion, false, 4096}}},
                    NoRecordCase{"PrecedingNoteRunsPastTheArea",
                                 {{"GNU", 3, {1, 2, 3, 4}, false, 0xFFFFFFF0},
                                  {"Razidediz", kVersionNoteType, kVersion}}}),
    [](const testing::TestParamInfo<NoRecordCase>& info) { return std::string(info.param.name); });

// Covers files of other kinds, damaged images, a system program without this record, and paths
// that are no file. Opening a FIFO for reading normally waits for a writer, and here there is
// none.
TEST(VersionRecordTest, FilesThatAreNoProgramWithARecordHaveSizeZero) {
    FileTestFolder folder;
    const std::string text = folder.PathOf("text.txt");
    WriteFile(text, {'h', 'e', 'l', 'l', 'o', '\n'});
    const std::string empty = folder.PathOf("empty");
    WriteFile(empty, {});
    const std::string fifo = folder.PathOf("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    std::vector<unsigned char> image = ElfImage({}, {{"Razidediz", kVersionNoteType, kVersion}});
    const std::string truncated = folder.PathOf("truncated");
    // 100 bytes keep the 64-byte header of a 64-bit image whole but cut off what it points to.
    WriteFile(truncated, std::vector<unsigned char>(image.begin(), image.begin() + 100));
    const std::string badClass = folder.PathOf("bad-class");
    // Byte 4 of an ELF file gives its class, 1 for 32 and 2 for 64 bits, so 3 is unknown. It is
    // put back to 2 before byte 5, the byte order, is set to the invalid 0, so that each file has
    // a single fault.
    image[4] = 3;
    WriteFile(badClass, image);
    image[4] = 2;
    const std::string badOrder = folder.PathOf("bad-order");
    image[5] = 0;
    WriteFile(badOrder, image);

    const std::string trueCopy = folder.PathOf("true");
    std::filesystem::copy_file("/bin/true", trueCopy);

    for (const std::string& path : {text, empty, fifo, truncated, badClass, badOrder, trueCopy,
                                    folder.Path(), folder.PathOf("missing"), std::string()}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(platform::VersionRecordSize(path), 0u); // a FIFO must not block here
    }
}

TEST(VersionRecordTest, UnreadableProgramFileHasSizeZero) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads a file without read permission";
    }
    FileTestFolder folder;
    const std::string path = folder.PathOf("program");
    std::filesystem::copy_file(platform::ProgramFilePath(), path);
    // The copy does carry a record, so the zero can only come from the file not opening.
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    EXPECT_EQ(platform::VersionRecordSize(path), 0u);
}

// The size passed in must equal the record's 16 bytes: a larger one is refused as well as a
// smaller one. The buffer holds 32, enough for the largest size asked for.
TEST(VersionRecordTest, ReadFailsWhenTheRecordSizeChanged) {
    FileTestFolder folder;
    const std::string path = folder.PathOf("program");
    WriteFile(path, ElfImage({}, {{"Razidediz", kVersionNoteType, kVersion}}));
    std::vector<unsigned char> record(32);
    EXPECT_FALSE(platform::ReadVersionRecord(path, 32, record.data()));
    EXPECT_FALSE(platform::ReadVersionRecord(path, 8, record.data()));
    EXPECT_TRUE(platform::ReadVersionRecord(path, 16, record.data()));
}

// The query gets only the bytes, so it has to tell the byte order from the record itself. Extra
// bytes at the end do no harm, but 15 bytes are too few. In the layout number the upper half must
// match and the lower may grow: 1.1 passes, 2.0 does not.
TEST(VersionRecordTest, QueryNeedsAFixedFileVersion) {
    struct Case {
        const char* name;
        std::vector<unsigned char> record;
        bool found;
    };
    const Case cases[] = {
        {"little endian", FixedVersion(false, 0x00070008, 0x0009000A), true},
        {"big endian", FixedVersion(true, 0x00070008, 0x0009000A), true},
        {"longer record",
         [] {
             auto r = FixedVersion(false, 0x00070008, 0x0009000A);
             r.resize(40, 0xEE);
             return r;
         }(),
         true},
        {"layout 1.1", FixedVersion(false, 0x00070008, 0x0009000A, kSignature, 0x00010001), true},
        {"too short",
         [] {
             auto r = FixedVersion(false, 0x00070008, 0x0009000A);
             r.pop_back();
             return r;
         }(),
         false},
        {"wrong signature", FixedVersion(false, 0x00070008, 0x0009000A, 0xFEEF04BC), false},
        {"layout 2.0", FixedVersion(false, 0x00070008, 0x0009000A, kSignature, 0x00020000), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Start values that no case contains, so that a failed query which still wrote to them is
        // noticed.
        std::uint32_t ms = 1;
        std::uint32_t ls = 2;
        EXPECT_EQ(platform::QueryFileVersion(c.record.data(),
                                             static_cast<std::uint32_t>(c.record.size()), ms, ls),
                  c.found);
        EXPECT_EQ(ms, c.found ? 0x00070008u : 1u);
        EXPECT_EQ(ls, c.found ? 0x0009000Au : 2u);
    }
}

int main(int argc, char** argv) {
    // Handled before GoogleTest starts, so that nothing but the path reaches the output that
    // RunAndCapture collects.
    if (argc == 2 && std::string(argv[1]) == kPrintPathFlag) {
        std::cout << platform::ProgramFilePath();
        return 0;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
