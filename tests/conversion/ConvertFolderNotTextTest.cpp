// Files that are not text (zipped or gzipped logs, UTF-16 exports) among the
// logs: the run and its check leave them exactly as they are and go on.

#include "conversion/ConvertFolder.h"
#include "tests/support/VectorNameList.h"
#include "platform/FolderLock.h"
#include "tests/conversion/RecordingObserver.h"
#include "tests/support/FileTestFolder.h"
#include "tests/support/NoProgress.h"

#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace conversion {

namespace {

using namespace std::string_literals;

// What a skip must leave untouched. The defaulted comparison covers all four fields, so one
// EXPECT_EQ catches a changed byte, a changed mode or a rewrite that shows only in the
// nanoseconds.
struct Entry {
    std::string bytes;
    mode_t mode;
    long seconds;
    long nanoseconds;
    bool operator==(const Entry&) const = default;
};

Entry EntryOf(const FileTestFolder& folder, const std::string& name) {
    // Zeroed first, so that a failed stat gives mode and times of 0 rather than indeterminate
    // values.
    struct stat info {};
    ::stat(folder.PathOf(name).c_str(), &info);
    return {folder.Read(name), info.st_mode, info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
}

// Made read-only and given an old time, so that a change of either shows.
void WriteAged(const FileTestFolder& folder, const std::string& name, const std::string& bytes,
               mode_t mode) {
    // The order matters: a write after utimensat would renew the modification time, and a
    // read-only mode set first could refuse the write. The chmod comes last because it leaves the
    // modification time alone.
    folder.Write(name, bytes);
    // Access time, then modification time; the odd 5 nanoseconds would expose a time put back in
    // whole seconds only.
    const struct timespec times[2] = {{1000000000, 5}, {1000000000, 5}};
    ::utimensat(AT_FDCWD, folder.PathOf(name).c_str(), times, 0);
    ::chmod(folder.PathOf(name).c_str(), mode);
}

struct Skip {
    const char* name;
    std::string bytes;
    NotText reason;
};

const std::vector<Skip>& Skips() {
    // Each reason carries the offset of the byte that decides. In b.cbr.zip five bytes precede the
    // first NUL, hence 5; in d.log.gz it is 6 header bytes plus 100000 of filler, hence 100006. In
    // c.log the mark at 0 decides, although a NUL follows at 3. The s suffix keeps the NULs inside
    // the literals, which would otherwise end the string there.
    static const std::vector<Skip> skips = {
        {"b.cbr.zip", "PK\x03\x04\x14\0\0\0QSO;\n"s, {NotText::Reason::NulByte, 5}},
        {"c.log", "\xFF\xFEQ\0S\0O\0;\0\n\0"s, {NotText::Reason::Utf16Mark, 0}},
        {"d.log.gz",
         "\x1F\x8B\x08\x1A\x01\x02"s + std::string(100000, 'z') + '\0',
         {NotText::Reason::NulByte, 100006}},
        {"e.log", "\xFE\xFF\x1A\x41", {NotText::Reason::Utf16Mark, 0}},
    };
    return skips;
}

// a.log and f.log are text, the files between are not; a skipped file holds
// data after an end marker too, which would otherwise refuse it.
std::vector<std::string> MakeFolder(const FileTestFolder& folder) {
    // The order of this list gives the indexes that the observer reports: a.log is 0, the skips
    // are 1 to 4 and f.log is 5.
    std::vector<std::string> names{"a.log"};
    folder.Write("a.log", "QSO; 1\n");
    for (const Skip& skip : Skips()) {
        WriteAged(folder, skip.name, skip.bytes, 0444);
        names.push_back(skip.name);
    }
    folder.Write("f.log", "x\n");
    names.push_back("f.log");
    return names;
}

void ExpectSkipsReported(const RecordingObserver& observer) {
    // A failed ASSERT leaves only this helper, before the loop can index past the recorded skips;
    // the calling test continues.
    ASSERT_EQ(observer.m_skipped.size(), Skips().size());
    for (std::size_t i = 0; i < Skips().size(); ++i) {
        SCOPED_TRACE(Skips()[i].name);
        EXPECT_EQ(observer.m_skipped[i].m_index, i + 1);
        EXPECT_EQ(observer.m_skipped[i].m_name, Skips()[i].name);
        EXPECT_EQ(observer.m_skipped[i].m_reason, Skips()[i].reason);
    }
    // Applies to the check as well, which reports the text files as done without writing them. The
    // entry for f.log shows that the last skip did not end the pass.
    ASSERT_EQ(observer.m_done.size(), 2u);
    EXPECT_EQ(observer.m_done[0].m_name, "a.log");
    EXPECT_EQ(observer.m_done[1].m_name, "f.log");
    EXPECT_TRUE(observer.m_failures.empty());
}

TEST(ConvertFolderNotTextTest, RunLeavesEveryByteModeAndTimeAndGoesOn) {
    FileTestFolder folder;
    const std::vector<std::string> names = MakeFolder(folder);
    std::vector<Entry> before;
    for (const Skip& skip : Skips()) {
        before.push_back(EntryOf(folder, skip.name));
    }
    NoProgress progress;
    RecordingObserver observer;
    ConvertFolder(
        folder.Path(), VectorNameList(names), progress, [] {}, &observer);

    ExpectSkipsReported(observer);
    for (std::size_t i = 0; i < Skips().size(); ++i) {
        SCOPED_TRACE(Skips()[i].name);
        EXPECT_EQ(EntryOf(folder, Skips()[i].name), before[i]);
    }
    EXPECT_EQ(folder.Read("a.log"), "QSO: 1\r\n\r\n");
    EXPECT_EQ(folder.Read("f.log"), "x\r\n\r\n");
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(folder.Names(), sorted) << "no scratch file left";
}

TEST(ConvertFolderNotTextTest, CheckPredictsTheSkipsAndChangesNothing) {
    FileTestFolder folder;
    const std::vector<std::string> names = MakeFolder(folder);
    NoProgress progress;
    RecordingObserver observer;
    CheckFolder(
        folder.Path(), VectorNameList(names), progress, [] {}, observer);
    ExpectSkipsReported(observer);
    EXPECT_EQ(folder.Read("a.log"), "QSO; 1\n");
}

// The only name that such a run makes is its lock file, which it deletes
// again.
TEST(ConvertFolderNotTextTest, FolderOfFilesThatAreNotTextGetsNoScratchFile) {
    FileTestFolder folder;
    folder.Write("a.log.gz", "\x1F\x8B\0"s);
    // Non-blocking, so that the read loop below ends once the queue is empty instead of waiting
    // for another event.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // Added after the log is written and before the run, so only names the run makes are queued,
    // whether created or renamed into place. Deletions are not watched.
    ASSERT_GE(::inotify_add_watch(watch, folder.Path().c_str(), IN_CREATE | IN_MOVED_TO), 0);
    NoProgress progress;
    RecordingObserver observer;
    ConvertFolder(
        folder.Path(), VectorNameList({"a.log.gz"}), progress, [] {}, &observer);
    std::vector<std::string> made;
    alignas(inotify_event) char events[4096];
    for (ssize_t got; (got = ::read(watch, events, sizeof events)) > 0;) {
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            made.emplace_back(event->name);
            // Events vary in length: a fixed header, then len bytes of padded name.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    ::close(watch);
    EXPECT_EQ(made, std::vector<std::string>{platform::FolderLock::kLockFileName});
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"a.log.gz"});
    EXPECT_EQ(observer.m_skipped.size(), 1u);
}

} // namespace

} // namespace conversion
