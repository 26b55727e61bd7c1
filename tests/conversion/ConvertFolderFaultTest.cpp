#include "platform/ErrorStatus.h"
#include "platform/IoError.h"
#include "tests/conversion/ConversionFixture.h"
#include "tests/conversion/RecordingObserver.h"
#include "tests/support/FileApiFaults.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace conversion {

namespace {

struct LogFile {
    std::string name;
    std::string bytes;
};

// Several files of a run: one skipped, one read-only, records across fills.
std::vector<LogFile> SweepFiles() {
    std::string big;
    for (int line = 0; line < 40; ++line) {
        big += (line % 3 == 0 ? "QSO; 14000 CW " : "X-LINE ") + std::to_string(line) +
               (line % 2 == 0 ? "\n" : "\r");
    }
    return {{"a.log", "START-OF-LOG: 3.0\nQSO; 1\nQSO; 2"},
            {"b.cbr", "x\r\ny\rz\n"},
            {"c.txt", "not a log\n"},
            {"d.LOG", big}};
}

void WriteSweepFolder(const FileTestFolder& folder) {
    for (const LogFile& file : SweepFiles()) {
        folder.Write(file.name, file.bytes);
    }
    ::chmod(folder.PathOf("b.cbr").c_str(), 0444);
}

std::vector<std::string> SweepNames() {
    return {"a.log", "b.cbr", "c.txt", "d.LOG"};
}

TEST(ConvertFolderFaultTest, NoFailedCallLosesOrChangesAByteOfAnOriginal) {
    int total = 0;
    {
        FileTestFolder folder;
        WriteSweepFolder(folder);
        FaultyFileApi counting;
        ScopedFileApi installed(counting);
        RecordedProgress progress;
        ConvertFolder(folder.Path(), NameList(SweepNames()), progress, [] {});
        total = counting.CallCount();
    }
    ASSERT_GT(total, 50);

    const int statuses[] = {platform::DeviceErrorStatus(), platform::kStatusDiskFull,
                            platform::kStatusAccessDenied};
    for (int n = 1; n <= total; ++n) {
        const int descriptors = OpenDescriptorCount();
        FileTestFolder folder;
        WriteSweepFolder(folder);
        FaultyFileApi files;
        files.FailCall(n, statuses[n % std::size(statuses)]);
        bool failed = false;
        bool replacedKept = false;
        {
            ScopedFileApi installed(files);
            RecordedProgress progress;
            try {
                ConvertFolder(folder.Path(), NameList(SweepNames()), progress, [] {});
            } catch (const std::exception& failure) {
                failed = true;
                // A replaced file that could not be looked at again stays,
                // named, lest a write to it be lost.
                replacedKept = std::string(failure.what())
                                   .find(" was replaced, and the file it replaced is kept as ") !=
                               std::string::npos;
            }
        }
        const FaultyFileApi::Call* call = files.FailedCall();
        ASSERT_NE(call, nullptr);
        SCOPED_TRACE("failed call " + std::to_string(n) + ": " + call->operation + " " +
                     call->path);

        // Files are converted in list order up to the failing one; the
        // failing one and those after it hold their old bytes.
        bool reachedOriginal = false;
        for (const LogFile& file : SweepFiles()) {
            const std::string now = folder.Read(file.name);
            if (file.name == "c.txt") {
                EXPECT_EQ(now, file.bytes);
                continue;
            }
            bool refused = false;
            const std::string converted = ExpectedConversion(file.bytes, refused);
            if (now == file.bytes && now != converted) {
                reachedOriginal = true;
            } else {
                EXPECT_EQ(now, converted) << file.name;
                EXPECT_FALSE(reachedOriginal) << file.name << " converted after an unchanged file";
            }
        }
        // The one failure after every file is in place: the renames could not
        // be made durable, which the run must not pass over.
        EXPECT_EQ(failed, reachedOriginal || call->operation == "SyncFolder" || replacedKept);
        // A failed deletion of a scratch file may leave it; nothing else stays.
        std::vector<std::string> names = folder.Names();
        if (call->operation == "DeleteAt" || replacedKept) {
            std::erase_if(names,
                          [](const std::string& name) { return name.rfind("temp", 0) == 0; });
        }
        EXPECT_EQ(names, (std::vector<std::string>{"a.log", "b.cbr", "c.txt", "d.LOG"}));
        EXPECT_EQ(OpenDescriptorCount(), descriptors);
    }
}

// A replacement that fails when its group goes into place is that file's
// failure, even when the run is already on a later file.
TEST(ConvertFolderFaultTest, FailedReplacementIsToldAsThatFilesFailure) {
    FileTestFolder folder;
    folder.Write("a.log", "a\n");
    folder.Write("b.log", "b\n");
    FaultyFileApi files;
    // No refusal of access, which sends the file to the rewrite in place.
    files.FailOperations({"RenameAt", "ExchangeAt"}, platform::kStatusDiskFull);
    RecordingObserver observer;
    {
        ScopedFileApi installed(files);
        RecordedProgress progress;
        EXPECT_THROW(ConvertFolder(
                         folder.Path(), NameList({"a.log", "b.log"}), progress, [] {}, &observer),
                     platform::IoError);
        EXPECT_EQ(progress.positions, (std::vector<int>{0, 1}));
    }
    EXPECT_TRUE(observer.m_done.empty());
    ASSERT_EQ(observer.m_replacementFailures.size(), 1u);
    EXPECT_EQ(observer.m_replacementFailures[0].m_index, 0u);
    EXPECT_EQ(observer.m_replacementFailures[0].m_name, "a.log");
    EXPECT_EQ(folder.Read("a.log"), "a\n");
    EXPECT_EQ(folder.Read("b.log"), "b\n");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a.log", "b.log"}));
}

// A replacement that fails in a group put in place early (for a link to a
// file of the group) ends the group there: the files before it are reported
// once, it and those after it keep their bytes, and the run retries nothing.
TEST(ConvertFolderFaultTest, FailedEarlyGroupIsNeitherRetriedNorReportedTwice) {
#ifdef _WIN32
    GTEST_SKIP() << "Wine makes symbolic links but cannot open them as reparse points";
#endif
    const auto write = [](const FileTestFolder& folder) {
        folder.Write("a.log", "a\n");
        folder.Write("b.log", "b\n");
#ifndef _WIN32
        ASSERT_EQ(::symlink("b.log", folder.PathOf("c.log").c_str()), 0);
#endif
    };
    const NameList names({"a.log", "b.log", "c.log"});
    int renameOfB = 0;
    {
        FileTestFolder folder;
        write(folder);
        FaultyFileApi counting;
        ScopedFileApi installed(counting);
        RecordedProgress progress;
        ConvertFolder(folder.Path(), names, progress, [] {});
        const auto& calls = counting.Calls();
        for (std::size_t at = 0; at < calls.size() && renameOfB == 0; ++at) {
            if ((calls[at].operation == "RenameAt" || calls[at].operation == "ExchangeAt") &&
                calls[at].path.ends_with(" b.log")) {
                renameOfB = static_cast<int>(at) + 1;
            }
        }
    }
    ASSERT_GT(renameOfB, 0);

    FileTestFolder folder;
    write(folder);
    FaultyFileApi files;
    files.FailCall(renameOfB, platform::kStatusDiskFull); // no refusal of access
    RecordingObserver observer;
    {
        ScopedFileApi installed(files);
        RecordedProgress progress;
        EXPECT_THROW(ConvertFolder(
                         folder.Path(), names, progress, [] {}, &observer),
                     platform::IoError);
    }
    ASSERT_EQ(observer.m_done.size(), 1u);
    EXPECT_EQ(observer.m_done[0].m_name, "a.log");
    ASSERT_EQ(observer.m_replacementFailures.size(), 1u);
    EXPECT_EQ(observer.m_replacementFailures[0].m_name, "b.log");
    EXPECT_EQ(folder.Read("a.log"), "a\r\n\r\n");
    EXPECT_EQ(folder.Read("b.log"), "b\n");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a.log", "b.log", "c.log"}));
}

// A hard-linked log is rewritten in place from its finished copy: a failure
// before that leaves it as it was, and one during it leaves the complete
// converted copy on disk and says where it is.
TEST(ConvertFolderFaultTest, InPlaceRewriteLosesNothingWhereverItFails) {
    const std::string bytes = "QSO; 1\n" + std::string(300, 'x') + "\rQSO; 2";
    bool refused = false;
    const std::string converted = ExpectedConversion(bytes, refused);
    const auto prepare = [&](const FileTestFolder& folder) {
        folder.Write("h.log", bytes);
        ASSERT_NO_THROW(std::filesystem::create_hard_link(PathFromText(folder.PathOf("h.log")),
                                                          PathFromText(folder.PathOf("other"))));
    };
    int total = 0;
    {
        FileTestFolder folder;
        prepare(folder);
        FaultyFileApi counting;
        ScopedFileApi installed(counting);
        RecordedProgress progress;
        ConvertFolder(folder.Path(), NameList({"h.log"}), progress, [] {});
        total = counting.CallCount();
        EXPECT_EQ(folder.Read("other"), converted);
    }
    int copiesKept = 0;
    for (int n = 1; n <= total; ++n) {
        FileTestFolder folder;
        prepare(folder);
        FaultyFileApi files;
        files.FailCall(n, platform::DeviceErrorStatus());
        std::string message;
        {
            ScopedFileApi installed(files);
            RecordedProgress progress;
            try {
                ConvertFolder(folder.Path(), NameList({"h.log"}), progress, [] {});
            } catch (const std::exception& failure) {
                message = failure.what();
            }
        }
        const FaultyFileApi::Call* call = files.FailedCall();
        ASSERT_NE(call, nullptr);
        SCOPED_TRACE("failed call " + std::to_string(n) + ": " + call->operation + " " +
                     call->path);
        const std::string now = folder.Read("h.log");
        const std::size_t copyAt = message.find("its converted copy is ");
        if (copyAt != std::string::npos) {
            ++copiesKept;
            const std::string copy = message.substr(copyAt + 22);
            EXPECT_EQ(FileTestFolder::NamesIn(folder.Path()).size(), 3u);
            std::ifstream in(copy, std::ios::binary);
            const std::string held((std::istreambuf_iterator<char>(in)), {});
            EXPECT_EQ(held, converted) << copy;
        } else if (now != converted) {
            EXPECT_EQ(now, bytes) << message; // all of the old bytes, or all of the new
        }
    }
    EXPECT_GT(copiesKept, 0) << "no failure came during the rewrite itself";
}

// Random files from pieces that matter to the line model.
std::string RandomFile(std::mt19937& random) {
    static const std::string pieces[] = {"a", "b",  "QSO;", "QSO:", "qso;", "QSO", ";",
                                         " ", "\r", "\n",   "\r\n", "\n\r", "\xFF"};
    std::uniform_int_distribution<int> count(0, 60);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> percent(0, 99);
    // Now and then a file that is not text, which the run skips.
    std::string bytes = percent(random) < 3 ? "\xFF\xFE" : "";
    for (int i = count(random); i > 0; --i) {
        const int roll = percent(random);
        if (roll < 3) {
            bytes += std::string(std::uniform_int_distribution<int>(120, 600)(random), 'L');
        } else if (roll < 5) {
            bytes += '\x1A';
        } else if (roll < 6) {
            bytes += '\0';
        } else {
            bytes += pieces[pick(random)];
        }
    }
    if (percent(random) < 5) {
        bytes += std::string(std::uniform_int_distribution<int>(1, 3)(random), '\x1A');
    }
    return bytes;
}

TEST(ConvertFolderModelTest, RandomFilesConvertAsTheRulesSay) {
    std::mt19937 random(20261220);
    for (int round = 0; round < 40; ++round) {
        FileTestFolder folder;
        std::vector<LogFile> accepted;
        for (int i = 0; i < 25; ++i) {
            // Appended rather than "r" + ...: GCC 12 -O3 warns falsely (-Wrestrict) there.
            LogFile file{std::string("r").append(std::to_string(i)).append(".log"),
                         RandomFile(random)};
            folder.Write(file.name, file.bytes);
            bool refused = false;
            ExpectedConversion(file.bytes, refused);
            if (refused) {
                // Converted alone: the run must refuse it and keep its bytes.
                RecordedProgress progress;
                EXPECT_THROW(ConvertFolder(folder.Path(), NameList({file.name}), progress, [] {}),
                             std::runtime_error);
                EXPECT_EQ(folder.Read(file.name), file.bytes);
            } else {
                accepted.push_back(file);
            }
        }
        std::vector<std::string> names;
        for (const LogFile& file : accepted) {
            names.push_back(file.name);
        }
        RecordedProgress progress;
        RecordingObserver observer;
        ConvertFolder(
            folder.Path(), NameList(names), progress, [] {}, &observer);
        ASSERT_EQ(observer.m_done.size() + observer.m_skipped.size(), accepted.size());
        std::size_t done = 0;
        std::size_t skipped = 0;
        for (const LogFile& file : accepted) {
            SCOPED_TRACE(testing::PrintToString(file.bytes));
            bool refused = false;
            const std::string now = folder.Read(file.name);
            EXPECT_EQ(now, ExpectedConversion(file.bytes, refused));
            // The run's own account: the bytes changed exactly when it says.
            if (ExpectedNotText(file.bytes)) {
                ASSERT_LT(skipped, observer.m_skipped.size());
                EXPECT_EQ(observer.m_skipped[skipped++].m_name, file.name);
            } else {
                ASSERT_LT(done, observer.m_done.size());
                EXPECT_EQ(observer.m_done[done].m_name, file.name);
                EXPECT_EQ(observer.m_done[done++].m_report.BytesChange(), now != file.bytes);
            }
        }
    }
}

} // namespace

} // namespace conversion
