#pragma once

#include "platform/FileApi.h"
#include "platform/OwnedFile.h"
#include "replacement/FileIdentity.h"
#include "replacement/FileReport.h"
#include "replacement/FolderFlushes.h"
#include "replacement/PendingFile.h"
#include "replacement/ReadLease.h"
#include "replacement/RunFolders.h"
#include "replacement/WorkPump.h"

#include <bitset>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace replacement {

// The files converted since the last flush, in list order. Finish() puts them
// on disk together and then renames them in order, each only while its name
// still names the file that was read, so that a failure leaves the files
// before it converted and that file and those after it untouched.
// Replacements still waiting when the group ends are deleted.
class ReplacementGroup {
public:
    // `writers` looks for other programs' writers of the files without a
    // lease, right before their replacements.
    ReplacementGroup(platform::FileApi& files, RunFolders& folders, FolderFlushes& flushes,
                     WorkPump& pump, RunObserver* observer, WriterLook& writers);
    ~ReplacementGroup() { Abandon(); }
    ReplacementGroup(const ReplacementGroup&) = delete;
    ReplacementGroup& operator=(const ReplacementGroup&) = delete;

    // The most files that a group holds, within the process's limit on open
    // files.
    static std::size_t MostFiles();

    // Never fails: room for a whole group is reserved.
    void Add(PendingFile&& file, std::uint64_t bytes) noexcept {
        if (!file.m_replacement.empty()) {
            m_replacing.set(IdentityBit(file.m_file.m_identity));
        }
        m_pending.push_back(std::move(file));
        m_bytes += bytes;
        ReserveDescriptors();
    }

    bool Full() const;

    // Whether a file of the group has had its lease broken (and given up):
    // the group then ends at once, so that the file is reported as left as
    // it is and its copy goes.
    bool LeaseBroken();

    // Whether the file of `identity` (another name of it, or a link to it)
    // waits here for its replacement, with its lease held.
    bool Replaces(const platform::FileStatus& identity) const;

    // Puts the group's files in place. The replaced files of the group
    // before are looked at first: a writer's bytes saved from one of them
    // end the run (thrown) before this group changes anything.
    void Finish();

    // After the last Finish: the replaced files that still wait for their
    // last look (Finish leaves those that all kept their leases to the next
    // group) are looked at. Returns the message that names where a writer's
    // bytes were saved, or empty; the observer has then heard that the
    // failure is told in full.
    std::string Settle();

private:
    // Where a file of this identity would have its bit in m_replacing.
    static std::size_t IdentityBit(const platform::FileStatus& identity) {
        return static_cast<std::size_t>((identity.inode ^ (identity.device << 20)) % kIdentityBits);
    }

    // The replaced files, deleted at their exchange and held open since, are
    // looked at once more: where a writer whose open found one right before
    // the exchange broke its lease or wrote to it, what it holds is saved,
    // and the message naming the saved file is returned (the first, if
    // several). `pumping` lets the window answer between the files; after a
    // failure the group settles without it, so that nothing is thrown over
    // the failure.
    // `lastExchange`: when the last of `files` was exchanged.
    std::string SettleReplaced(std::vector<PendingFile>& files,
                               std::chrono::steady_clock::time_point lastExchange, bool pumping);

    // Where every file of the group that was exchanged kept its lease, its
    // replaced file is moved to m_settling, to be looked at when the next
    // group ends (Settle): the conversions meanwhile give a late writer the
    // time that waiting would.
    bool DeferSettling();

    // Releases the read handles (and replaced files) of these files.
    void CloseReaders(std::vector<PendingFile>& files);

    // A writer's bytes were saved from a file already in place: the message
    // says where, and the failure is no failure of the file in hand.
    void TellFailureInFull();

    // Puts the group's copies on disk, one flush for them all and only for
    // them: another program's unwritten data is not this run's to wait for.
    // Each copy is then released, with its status, before any rename.
    void FlushCopies();

    // Once the group is large: the descriptors of a whole group, and of the
    // group before it, get their room at once.
    void ReserveDescriptors() noexcept;

    // Deletes the replacements still waiting and empties the group.
    void Abandon() noexcept;
    void Clear() noexcept;

    // Puts the converted copy in the file's place: by a rename where that
    // loses nothing, otherwise (and where the folder refuses the rename) by
    // rewriting the file itself from the copy, which keeps its inode, its
    // other names, its owner and its ACLs. Right before, the file must be the
    // one read, unwritten since (its lease held, its size and times the
    // same), and the copy's name must still name the copy.
    void Replace(PendingFile& pending);

    // Gives an unnamed copy, flushed with its group, its name: the one copy
    // with a name at any moment (the folder's flush after the renames puts
    // the name on disk).
    void NameCopy(PendingFile& pending);

    void VerifyCopyNamed(const PendingFile& pending);

    // Renames the copy over the file; false where the folder refuses that (a
    // sticky folder refuses to replace another user's file). Where the file
    // system can, the two are exchanged: the file then stays whole under the
    // copy's name until it is known that nobody opened it for writing up to
    // the swap (its lease still held, its size and time the same), and
    // otherwise is swapped back; then it is deleted, its handle held open up
    // to the group's end. Where it cannot, a write that reached the replaced
    // file after all is saved into a file of its own, which the failure
    // names.
    // The replaced file of a log that had no lease, still named: deleted
    // unless a writer wrote to it or holds it open; then it stays, and the
    // message naming it is returned (empty when it went).
    std::string SettleNamedReplaced(PendingFile& pending);

    // `leaseUnlooked`: the lease was not looked at before (Replace); it is
    // where the copy is renamed rather than exchanged.
    bool Swap(PendingFile& pending, bool leaseUnlooked);

    // Right after the exchange: the file now under the copy's name must be
    // the one read. Another file there took the log's name after its last
    // look (a logger that saves by renaming a new file over its log): the
    // exchange is undone, and the run fails with kChangedDuringConversion.
    // Its status there, as taken, is returned.
    platform::FileStatus VerifyExchangedTheRead(PendingFile& pending);

    // Whether the replaced file is as it was read, its lease held (without
    // one: no other process held it open for writing at the last look);
    // false, with `refusal` set, where that cannot be told. `taken`: the
    // file's status, taken right before, in place of a status of its own.
    bool ReplacedFileUntouched(const PendingFile& pending, int& refusal,
                               const platform::FileStatus* taken = nullptr);

    // SaveReplacedFile's message, for a replaced file that was already
    // deleted when its writer came.
    std::string SavedAfterDeletion(PendingFile& pending, int refusal) noexcept;

    // Undoes the exchange, so that the file under the log's name has it
    // again, and fails with `pattern` (or, with a status, for the look that
    // failed). The copy swapped away goes only when it is as the run wrote
    // it; otherwise it stays, and the failure names it.
    [[noreturn]] void SwapBack(PendingFile& pending, const char* pattern, int status = 0);

    // After a swap back: deletes the copy, under its own name again, when it
    // is the copy as written (size and modification time) and nobody holds
    // it open for writing (a read lease can be had, and holds up to its
    // deletion); returns the message naming it where it stays, or empty.
    std::string SettleSwappedCopy(PendingFile& pending, const std::string& failure);

    // After a plain rename, a writer's open of the replaced file went on: its
    // lease is given up, the writer is given time to finish (until a read
    // lease can be had again, so nobody holds the file open for writing), and
    // the file as it left it is copied to a file beside the converted one.
    // Where the look itself failed (`refusal`), the file is saved all the
    // same: whether it was written cannot be told.
    [[noreturn]] void SaveReplacedFile(PendingFile& pending, int refusal);

    // SaveReplacedFile's saving, for the file open on `reading` (leased or
    // not): the saved file's path.
    std::string SaveWrittenFile(const ResolvedFile& file, platform::FileHandle reading,
                                bool leased);

    platform::FileApi& m_files;
    RunFolders& m_folders;
    FolderFlushes& m_flushes;
    WorkPump& m_pump;
    RunObserver* m_observer;
    WriterLook& m_writers;
    const std::size_t m_groupFiles;
    std::vector<PendingFile> m_pending;
    std::uint64_t m_bytes = 0;
    // A bit for each identity that a file to replace was added with: a file
    // whose bit is clear waits for no replacement here, so that a run over
    // a folder asks the whole group only about the few files whose bit is
    // set (another name of a waiting file, or one that shares its bit).
    static constexpr std::size_t kIdentityBits = 16384;
    std::bitset<kIdentityBits> m_replacing;
    // The count of lease breaks (FileApi::LeaseBreaks) when the group before
    // this one began, which no lease of this group's files is older than
    // (the file in hand when a break ended that group), and when this group
    // began.
    std::uint64_t m_breaksBefore = 0;
    std::uint64_t m_breaksAtStart = 0;
    std::chrono::steady_clock::time_point m_lastExchange{};
    // The files of the group before whose replaced files wait for their last
    // look, and that group's last exchange.
    std::vector<PendingFile> m_settling;
    bool m_descriptorsReserved = false;
    std::chrono::steady_clock::time_point m_settlingExchange{};
};

} // namespace replacement
