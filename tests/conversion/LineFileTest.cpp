/*
 * Checks how LineFile cuts a file into records and puts bytes back out, using small files in a
 * test folder that the tests also read and write directly, past the channel. A read goes record,
 * line end, end check: ReadRecord stops in front of the line end, SkipLineEnd consumes it, and
 * AtEnd tells whether another round is due. Where the number of system calls matters, the channel
 * is built on a FaultyFileApi, which counts calls by name and can make one of them fail. Written
 * bytes wait in the channel's buffer, so several tests look at the file both before and after
 * Close.
 */
#include "conversion/LineFile.h"

#include "platform/ErrorStatus.h"
#include "platform/IoError.h"
#include "tests/support/FileApiFaults.h"
#include "tests/support/FileTestFolder.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace conversion {

namespace {

// These are strings rather than characters so that + with a literal builds a std::string; two
// literals or a literal and a char would not concatenate.
const std::string kCr = "\r";
const std::string kLf = "\n";
// The byte 0x1A marks the end of the text: what follows it is not part of a record.
const std::string kSub = "\x1A";

// Each test gets a fixture of its own, so the short file names used again and again do not meet
// between tests.
class LineFileTest : public ::testing::Test {
protected:
    // Reads the file as the conversion does: records until AtEnd after a
    // SkipLineEnd.
    std::vector<std::string> Records(const std::string& bytes) {
        // The same name is written on each call, so a loop of cases replaces the previous bytes
        // instead of gathering files.
        m_folder.Write("f", bytes);
        LineFile file;
        file.OpenRead(m_folder.PathOf("f"));
        std::vector<std::string> records;
        // The end is asked for after the first record, not before it, so an empty file gives one
        // empty record. A line end that closes the file adds none: "a" CR gives {"a"}, since AtEnd
        // is already true once the CR is skipped.
        do {
            records.push_back(file.ReadRecord());
            file.SkipLineEnd();
        } while (!file.AtEnd());
        file.Close();
        return records;
    }

    // Runs the operation and demands a platform::IoError with this status. Returning normally
    // counts as a failure, but a non-fatal one, so the test goes on; an exception of another type
    // passes through and fails the test.
    template <typename Operation> void ExpectStatus(int status, Operation operation) {
        try {
            operation();
            ADD_FAILURE() << "no IoError";
        } catch (const platform::IoError& error) {
            EXPECT_EQ(error.Status(), status);
        }
    }

    FileTestFolder m_folder;
};

// A record ends at CR, with a directly following LF taken as part of the same line end. A lone LF
// is data.
TEST_F(LineFileTest, RecordsFollowTheLineModel) {
    struct Case {
        std::string bytes;
        std::vector<std::string> records;
    };
    // For LF CR in "a\n\rb" the LF stays in the first record and the CR ends it, giving "a\n" and
    // "b". CR CR LF is two line ends with an empty record between them. The rows with NUL bytes
    // give explicit lengths, because a string built from a plain literal would stop at the first
    // NUL.
    const Case cases[] = {
        {"a" + kLf + "b" + kLf, {"a\nb\n"}},
        {"a" + kLf + "b", {"a\nb"}},
        {"a" + kCr + kLf + "b" + kCr + kLf, {"a", "b"}},
        {"a" + kCr + "b" + kCr, {"a", "b"}},
        {"a" + kLf + kCr + "b", {"a\n", "b"}},
        {"a" + kCr + kCr + kLf + "b", {"a", "", "b"}},
        {"a" + kCr + kLf + kCr + kLf, {"a", ""}},
        {"a" + kCr, {"a"}},
        {"", {""}},
        {"a" + kCr + kLf + kSub, {"a"}},
        {kSub + "a", {""}},
        {"a" + kSub + "b" + kCr + kLf + "c", {"a"}},
        {std::string(300, 'a') + kCr + kLf, {std::string(300, 'a')}},
        {std::string("\0a\0", 3) + kCr + std::string(1, '\0'),
         {std::string("\0a\0", 3), std::string(1, '\0')}},
    };
    for (const Case& c : cases) {
        // The trace prints control bytes as escapes, so a failing row can be told from its
        // neighbours.
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(Records(c.bytes), c.records);
    }
}

TEST_F(LineFileTest, EmptyFileIsAtEndRightAfterOpen) {
    m_folder.Write("f", "");
    LineFile file;
    file.OpenRead(m_folder.PathOf("f"));
    EXPECT_TRUE(file.AtEnd());
    // Reading at the end is no error: it gives an empty record and consumes nothing, and the
    // channel stays at its end.
    EXPECT_EQ(file.ReadRecord(), "");
    EXPECT_EQ(file.SkipLineEnd(), LineFile::LineEnd::None);
    EXPECT_TRUE(file.AtEnd());
    file.Close();
}

TEST_F(LineFileTest, LineEndsSplitAcrossFillsAreOneLineEnd) {
    // Put CR LF (and a lone CR) at every place around the 128-byte fill edges.
    for (std::size_t length = 120; length <= 260; ++length) {
        SCOPED_TRACE(length);
        const std::string first(length, 'a');
        // With a length of 127 the CR is the last byte of the first fill and the LF the first of
        // the second. Taking the line end from one fill alone would leave that LF at the start of
        // the next record, as "\nb".
        EXPECT_EQ(Records(first + kCr + kLf + "b"), (std::vector<std::string>{first, "b"}));
        // A lone CR in the same place needs the next fill too, but there the byte looked at is "b"
        // and must not be swallowed.
        EXPECT_EQ(Records(first + kCr + "b"), (std::vector<std::string>{first, "b"}));
    }
}

TEST_F(LineFileTest, RecordsOfChunkBoundaryLengthsComeBackWhole) {
    for (std::size_t length : {254u, 255u, 256u, 510u, 511u, 100000u}) {
        SCOPED_TRACE(length);
        std::string record(length, 'x');
        // A letter at every seventh byte, changing with its position (a, h, o, v, c and so on),
        // makes a lost, doubled or swapped chunk visible. With x alone, only the total length
        // could show it.
        for (std::size_t i = 0; i < length; i += 7) {
            record[i] = static_cast<char>('a' + i % 26);
        }
        EXPECT_EQ(Records(record + kCr + kLf + record), (std::vector<std::string>{record, record}));
    }
}

TEST_F(LineFileTest, RecordPartsNeverExceedTheirLimitAndJoinToTheRecord) {
    // The record is 1000 + 1 + 999 = 2000 bytes and has an LF inside, so the limits 1000 and 2000
    // divide it exactly while 127 leaves a short last part.
    const std::string record = std::string(1000, 'q') + "\n" + std::string(999, 'r');
    m_folder.Write("f", record + kCr + kLf + "z");
    for (std::size_t limit : {1u, 4u, 127u, 128u, 1000u, 2000u, 5000u}) {
        SCOPED_TRACE(limit);
        LineFile file;
        file.OpenRead(m_folder.PathOf("f"));
        std::string joined;
        bool ended = false;
        while (!ended) {
            // An empty string for each round makes the size check below count the bytes of this
            // one call.
            std::string part;
            ended = file.ReadRecordPart(part, limit);
            EXPECT_LE(part.size(), limit);
            // A part may be shorter than the limit only when the record has ended. For a record
            // that ends exactly at the limit, both answers are accepted: ended at once, or ended
            // with an empty part in the next round.
            EXPECT_TRUE(ended || part.size() == limit);
            joined += part;
        }
        EXPECT_EQ(joined, record);
        // Reading in parts leaves the line end in place just as ReadRecord does, so the caller
        // still has to skip it before the next record.
        EXPECT_EQ(file.SkipLineEnd(), LineFile::LineEnd::CrLf);
        EXPECT_EQ(file.ReadRecord(), "z");
        file.Close();
    }
}

TEST_F(LineFileTest, SkipLineEndTellsWhichLineEndItConsumed) {
    m_folder.Write("f", "a\r\nb\rc\r");
    LineFile file;
    file.OpenRead(m_folder.PathOf("f"));
    // The fourth entry is for the round after the last CR: the record read there is empty and
    // there is no line end left to consume.
    const LineFile::LineEnd expected[] = {LineFile::LineEnd::CrLf, LineFile::LineEnd::Cr,
                                          LineFile::LineEnd::Cr, LineFile::LineEnd::None};
    for (LineFile::LineEnd end : expected) {
        file.ReadRecord();
        EXPECT_EQ(file.SkipLineEnd(), end);
    }
    file.Close();
}

TEST_F(LineFileTest, DataAfterEndMarkerIsFound) {
    struct Case {
        std::string bytes;
        bool data;
    };
    // Further markers do not count as data, but any other byte does, a line end included. In the
    // last two rows the marker is byte 128, the last of the first fill, and 300 more markers
    // follow, so the "z" is found only by reading on through several fills.
    const Case cases[] = {
        {"a", false},
        {"a" + kSub, false},
        {"a" + kSub + kSub + kSub, false},
        {"a" + kSub + "b", true},
        {kSub + kCr + kLf, true},
        {std::string(127, 'a') + kSub + std::string(300, '\x1A') + "z", true},
        {std::string(127, 'a') + kSub + std::string(300, '\x1A'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        m_folder.Write("f", c.bytes);
        LineFile file;
        file.OpenRead(m_folder.PathOf("f"));
        file.ReadRecord();
        file.SkipLineEnd();
        // The answer is about what lies behind the end, so the channel has to be there first; a
        // failure here ends the test.
        ASSERT_TRUE(file.AtEnd());
        EXPECT_EQ(file.DataAfterEndMarker(), c.data);
        // Looking behind the marker must not reopen the text: the channel remains at its end and
        // hands out none of the bytes it found there.
        EXPECT_TRUE(file.AtEnd());
        EXPECT_EQ(file.ReadRecord(), "");
        file.Close();
    }
}

TEST_F(LineFileTest, WrittenBytesAreAsGiven) {
    LineFile file;
    file.OpenWrite(m_folder.PathOf("f"));
    // WriteText translates nothing: LF, NUL, 0x1A and CR reach the file unchanged. The CR LF in
    // the expected 8 bytes comes from WriteLineEnd alone.
    file.WriteText("a\nb");
    file.WriteLineEnd();
    file.WriteText(std::string("\0\x1A\r", 3));
    file.WriteText("");
    file.Close();
    EXPECT_EQ(m_folder.Read("f"), std::string("a\nb\r\n\0\x1A\r", 8));
}

TEST_F(LineFileTest, FullBufferGoesToTheFileAtOnce) {
    for (std::size_t length : {127u, 128u, 129u, 300u}) {
        SCOPED_TRACE(length);
        LineFile file;
        file.OpenWrite(m_folder.PathOf("f"));
        file.WriteText(std::string(length, 'w'));
        // Read while the channel is still open, so this shows what has been drained: 127 gives 0,
        // 128 and 129 give 128, and 300 gives 256. The row for 128 shows that a buffer is drained
        // when it becomes full, not at the next write.
        EXPECT_EQ(m_folder.Read("f").size(), length / 128 * 128);
        file.Close();
        EXPECT_EQ(m_folder.Read("f"), std::string(length, 'w'));
    }
}

TEST_F(LineFileTest, OneSystemCallPerFillAndPerDrain) {
    FaultyFileApi files;
    m_folder.Write("in", std::string(1000, 'r'));
    LineFile reader(files);
    reader.OpenRead(m_folder.PathOf("in"));
    EXPECT_EQ(reader.ReadRecord().size(), 1000u);
    EXPECT_TRUE(reader.AtEnd());
    reader.Close();
    EXPECT_EQ(files.CountOf("Read"), 8 + 1); // 7 full fills, 1 of 104 bytes, the end

    LineFile writer(files);
    writer.OpenWrite(m_folder.PathOf("out"));
    // Each line is 10 + 2 = 12 bytes, 1200 in all. That is 9 full buffers and 48 bytes over, which
    // Close writes in a tenth call.
    for (int line = 0; line < 100; ++line) {
        writer.WriteText("0123456789");
        writer.WriteLineEnd();
    }
    EXPECT_EQ(files.CountOf("Write"), 1200 / 128);
    writer.Close();
    EXPECT_EQ(files.CountOf("Write"), 1200 / 128 + 1);

    writer.OpenWrite(m_folder.PathOf("empty"));
    writer.Close();
    EXPECT_EQ(files.CountOf("Write"), 1200 / 128 + 1); // nothing buffered, no write
}

// A channel built with another buffer size reads the same records and
// writes the same bytes; only its fills and drains move.
TEST_F(LineFileTest, BufferSizeMovesOnlyFillsAndDrains) {
    std::string text;
    // The lengths run 0, 13, 26 up to 299, with CR LF after the even ones and CR after the odd
    // ones, so line ends fall at many offsets within a buffer.
    for (std::size_t length = 0; length < 300; length += 13) {
        text += std::string(length, 'a') + (length % 2 == 0 ? kCr + kLf : kCr);
        text += "QSO;" + kLf + std::string(1, '\0');
    }
    text += "tail" + kSub + "after";
    m_folder.Write("in", text);
    std::vector<std::string> expected;
    {
        LineFile file;
        file.OpenRead(m_folder.PathOf("in"));
        do {
            expected.push_back(file.ReadRecord());
            file.SkipLineEnd();
        } while (!file.AtEnd());
        file.Close();
    }
    // Offset of the first marker, and so also the number of bytes that belong to records.
    const std::size_t upToMarker = text.find(kSub);
    for (std::size_t size : {1u, 2u, 7u, 128u, 1000u, 65536u}) {
        SCOPED_TRACE(size);
        FaultyFileApi files;
        LineFile reader(files, size);
        reader.OpenRead(m_folder.PathOf("in"));
        std::vector<std::string> records;
        do {
            records.push_back(reader.ReadRecord());
            reader.SkipLineEnd();
        } while (!reader.AtEnd());
        // One fill of `size` bytes per call, up to the one holding the marker.
        EXPECT_EQ(files.CountOf("Read"), static_cast<int>(upToMarker / size + 1));
        // Asked only after the fills were counted, because with a small buffer the search has to
        // read further bytes.
        EXPECT_TRUE(reader.DataAfterEndMarker());
        reader.Close();
        EXPECT_EQ(records, expected);

        LineFile writer(files, size);
        writer.OpenWrite(m_folder.PathOf("out"));
        writer.WriteText(text.substr(0, upToMarker));
        writer.WriteLineEnd();
        // The two extra bytes are the CR LF. With a size of 65536 nothing reaches the file before
        // Close; with a size of 1 nothing is left for it.
        const std::size_t written = upToMarker + 2;
        EXPECT_EQ(m_folder.Read("out").size(), written / size * size);
        EXPECT_EQ(files.CountOf("Write"), static_cast<int>(written / size));
        writer.Close();
        EXPECT_EQ(m_folder.Read("out"), text.substr(0, upToMarker) + kCr + kLf);
    }
}

// Bytes that the caller has already read are delivered as the file's would
// be, records, marker and data after it alike, and no call reaches the
// system; more than the buffer holds is refused.
TEST_F(LineFileTest, HeldBytesReadAsTheFileWithoutACall) {
    const std::string texts[] = {"",
                                 "one",
                                 "a" + kCr + kLf + "b" + kCr + "c" + kLf + "d" + kCr + kLf,
                                 "QSO;" + kLf + std::string(1, '\0') + kCr,
                                 "tail" + kSub + "after",
                                 "tail" + kSub + kSub,
                                 std::string(128, 'x')};
    for (const std::string& text : texts) {
        SCOPED_TRACE(testing::PrintToString(text));
        m_folder.Write("in", text);
        LineFile file;
        file.OpenRead(m_folder.PathOf("in"));
        // Only the channel with held bytes uses the counting files; the one it is compared with
        // reads the real file and must not add to the count.
        FaultyFileApi files;
        LineFile held(files);
        held.AttachHeldBytes(text, "in");
        do {
            EXPECT_EQ(held.ReadRecord(), file.ReadRecord());
            EXPECT_EQ(held.SkipLineEnd(), file.SkipLineEnd());
            // Fatal on purpose: once the two channels disagree about the end, further rounds would
            // compare unrelated records.
            ASSERT_EQ(held.AtEnd(), file.AtEnd());
        } while (!file.AtEnd());
        EXPECT_EQ(held.DataAfterEndMarker(), file.DataAfterEndMarker());
        EXPECT_TRUE(held.AtEnd());
        held.Close();
        file.Close();
        // Counted after Close, so closing a channel with held bytes is shown to need no call
        // either.
        EXPECT_EQ(files.CallCount(), 0);
    }
    LineFile small;
    ExpectStatus(platform::kStatusNotOpenForReading,
                 [&] { small.AttachHeldBytes(std::string(LineFile::kBufferSize + 1, 'x'), "in"); });
    EXPECT_EQ(small.GetMode(), LineFile::Mode::Closed);
}

TEST_F(LineFileTest, CharacterDeviceReceivesEachLineEnd) {
    FaultyFileApi files;
    LineFile device(files);
    device.OpenWrite("/dev/null");
    device.WriteText("a");
    // Text alone waits in the buffer, for a device as for a file; it is the line end that sends it
    // out, before the buffer is full.
    EXPECT_EQ(files.CountOf("Write"), 0);
    device.WriteLineEnd();
    EXPECT_EQ(files.CountOf("Write"), 1);
    device.Close();
    EXPECT_EQ(files.CountOf("Write"), 1);
}

TEST_F(LineFileTest, MisuseFailsWithItsStatus) {
    m_folder.Write("f", "a");
    LineFile file;
    // The statuses are 103 for closing a channel that is not open, 104 for reading one that is not
    // reading, and 105 for writing to one that is not writing. A closed channel and one open the
    // other way give the same status.
    ExpectStatus(103, [&] { file.Close(); });
    ExpectStatus(104, [&] { file.ReadRecord(); });
    ExpectStatus(104, [&] { file.AtEnd(); });
    ExpectStatus(105, [&] { file.WriteText("a"); });
    file.OpenWrite(m_folder.PathOf("g"));
    ExpectStatus(104, [&] { file.ReadRecord(); });
    ExpectStatus(104, [&] { file.SkipLineEnd(); });
    file.Close();
    ExpectStatus(103, [&] { file.Close(); });
    file.OpenRead(m_folder.PathOf("f"));
    ExpectStatus(105, [&] { file.WriteLineEnd(); });
    EXPECT_EQ(file.GetMode(), LineFile::Mode::Reading); // misuse changes no mode
    file.Close();
    EXPECT_STREQ(platform::IoError(103).what(), "I/O error 103");
}

TEST_F(LineFileTest, RefusedOpensLeaveTheChannelClosed) {
    LineFile file;
    try {
        file.OpenRead(m_folder.PathOf("missing"));
        // FAIL records a fatal failure and returns from the test, so the checks after the catch
        // run only when the open was refused.
        FAIL();
    } catch (const platform::IoError& error) {
        EXPECT_EQ(error.Status(), 2);
        EXPECT_STREQ(error.what(), "File not found");
    }
    EXPECT_EQ(file.GetMode(), LineFile::Mode::Closed);
    // The name is kept although the open failed, so a caller can still say which file was refused.
    EXPECT_EQ(file.Name(), m_folder.PathOf("missing"));
    // Mode 0 does not stop a privileged user from opening the file, so this part depends on
    // permissions having an effect here.
    if (PermissionsApply()) {
        m_folder.Write("locked", "a");
        ASSERT_EQ(::chmod(m_folder.PathOf("locked").c_str(), 0), 0);
        try {
            file.OpenRead(m_folder.PathOf("locked"));
            FAIL();
        } catch (const platform::IoError& error) {
            EXPECT_STREQ(error.what(), "File access denied");
        }
        EXPECT_EQ(file.GetMode(), LineFile::Mode::Closed);
    }
}

// The run writes its copies through handles that it created new and keeps:
// the channel writes through them and leaves them open.
TEST_F(LineFileTest, AttachedNewFileIsWrittenAndStaysItsCallers) {
    m_folder.Write("f", "keep");
    platform::FileApi& files = platform::Files();
    platform::FileHandle handle = 0;
    EXPECT_TRUE(platform::IsFileExistsStatus(files.CreateNew(m_folder.PathOf("f"), handle)));
    EXPECT_EQ(m_folder.Read("f"), "keep");
    ASSERT_EQ(files.CreateNew(m_folder.PathOf("g"), handle), 0);
    platform::OwnedFile created(files, handle);
    LineFile file;
    file.AttachForWriting(handle, m_folder.PathOf("g"));
    file.WriteText("new");
    // Close still has to drain the buffer, since three bytes never filled it, although the handle
    // stays open.
    file.Close();
    EXPECT_EQ(m_folder.Read("g"), "new");
    EXPECT_EQ(created.Close(), 0); // the channel released nothing
}

// Reports success with an unknown type, so OpenWrite fails at a point where it already holds an
// opened file.
class UnknownTypeFiles : public FaultyFileApi {
public:
    int GetFileType(platform::FileHandle, platform::FileType& type) override {
        type = platform::FileType::Unknown;
        return 0;
    }
};

TEST_F(LineFileTest, OpenWriteOfUnknownTypeFailsWith105AndReleasesTheFile) {
    UnknownTypeFiles files;
    // Counted before the open, so a descriptor left behind by the failing path shows up as a
    // difference.
    const int before = OpenDescriptorCount();
    LineFile file(files);
    ExpectStatus(105, [&] { file.OpenWrite(m_folder.PathOf("f")); });
    EXPECT_EQ(file.GetMode(), LineFile::Mode::Closed);
    EXPECT_EQ(OpenDescriptorCount(), before);
}

TEST_F(LineFileTest, RefusedDrainKeepsTheChannelWritingAndDropsThoseBytes) {
    FaultyFileApi files;
    LineFile file(files);
    file.OpenWrite(m_folder.PathOf("f"));
    file.WriteText("abc");
    // Set after WriteText: the three bytes only sit in the buffer, so Close is the first to call
    // Write.
    files.FailOperation("Write", platform::kStatusDiskFull);
    ExpectStatus(101, [&] { file.Close(); });
    // The channel still holds its file after the failure, so Close has to be called once more to
    // release it.
    EXPECT_EQ(file.GetMode(), LineFile::Mode::Writing);
    files.FailOperation("", 0);
    file.Close(); // the refused bytes are not written again
    EXPECT_EQ(m_folder.Read("f"), "");
}

TEST_F(LineFileTest, ChannelLeftOpenIsReleasedByTheNextOpenAndTheDestructor) {
    m_folder.Write("f", "a\r\nb");
    const int before = OpenDescriptorCount();
    {
        LineFile file;
        file.OpenRead(m_folder.PathOf("f"));
        // No Close in between: the second open has to give up the first descriptor, which leaves
        // one more than before, not two.
        file.OpenRead(m_folder.PathOf("f"));
        EXPECT_EQ(OpenDescriptorCount(), before + 1);
        file.OpenWrite(m_folder.PathOf("g"));
        file.WriteText("dropped");
        EXPECT_EQ(OpenDescriptorCount(), before + 1);
        file.OpenRead(m_folder.PathOf("f"));
        // The bytes left in the buffer by the abandoned writer must not turn up in what is read
        // next.
        EXPECT_EQ(file.ReadRecord(), "a");
    }
    EXPECT_EQ(OpenDescriptorCount(), before);
    EXPECT_EQ(m_folder.Read("g"), ""); // an abandoned channel's buffer never reaches the file
}

} // namespace

} // namespace conversion
