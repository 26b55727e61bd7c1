#pragma once

#include "conversion/ConversionPasses.h"
#include "conversion/FileReport.h"
#include "conversion/LineFile.h"
#include "conversion/ReadabilityCheck.h"
#include "conversion/TextCheck.h"
#include "conversion/WorkPump.h"
#include "platform/FileApi.h"
#include "platform/OwnedFile.h"
#include "replacement/FileIdentity.h"
#include "replacement/ReadLease.h"
#include "replacement/RunFolders.h"
#include "replacement/ScopedRemoval.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace conversion {

// The message of a file that the run does not touch because its scratch file
// or its converted copy would stay for good beside it.
inline constexpr const char* kFolderKeepsFiles =
    "%s was left as it is: its folder lets no file be renamed or deleted (append-only or "
    "immutable), so the conversion makes no file there";

// One file as its conversion goes through its steps.
struct FileInHand {
    explicit FileInHand(platform::FileApi& files) : m_copyRemoval(files) {}

    std::size_t m_index = 0; // in the caller's list
    std::string m_name;      // as listed
    replacement::ResolvedFile m_file;
    FileReport m_report;
    platform::OwnedFile m_reading; // read by every pass; holds the read lease, if any
    bool m_leased = false;
    // What was read, for the looks at the file right before and right after
    // its replacement: the status that the opens' checks took (the write
    // test's, where granted). Reading and taking a lease change nothing of
    // it, and a writer that comes between the opens and the lease shows up
    // at the replacement as a change.
    platform::FileStatus m_read{};
    // The write test's refusal, which counts once the bytes are to change,
    // and the status that the replacement must keep.
    int m_writeRefusal = 0;
    platform::FileStatus m_kept{};
    std::uint64_t m_bytes = 0; // of the converted text, once written
    // The converted copy, once created: deleted when the conversion fails
    // before it is handed on.
    std::size_t m_copyFolder = 0; // the file's folder unless that may not be written
    std::string m_copyName;       // for an unnamed copy: the name it is to take
    bool m_copyUnnamed = false;
    replacement::ScopedRemoval m_copyRemoval; // declared before the copy: deletes after its release
    platform::OwnedFile m_copy;
};

// The steps of a file's conversion that write, each where the conversion
// makes it. The run makes them; its check mode makes none of them and asks
// instead whether each would be granted, so that what the check reports is
// what the run's own steps do.
class WritingSteps {
public:
    virtual ~WritingSteps() = default;

    // Before anything else of the file.
    virtual void Begin() = 0;
    // Whether the file of `identity` waits, under another of its names (a
    // hard link, a symbolic link to it), for a replacement that is now put
    // in place first: a rename gave it a new inode, so this name is resolved
    // anew and then reads the converted file.
    virtual bool PutInPlaceFirst(const platform::FileStatus& identity) = 0;
    // The test whether the file may be written, before its read lease (this
    // process's own open for writing would break it): it changes nothing and
    // fails exactly where writing the file would fail (read-only, another
    // user's file). Its refusal, or 0; it sets `file.m_kept`.
    virtual int TestWrite(FileInHand& file) = 0;
    // Clears the read-only attribute of a text file (its `attributes` hold
    // it); whether the owner may write the file again.
    virtual bool ClearReadOnly(FileInHand& file, std::uint16_t attributes) = 0;
    // Before the first pass over the file, which only counts what converting
    // it does; and what reads its lines as well (none: nothing).
    virtual void StartPassOne() = 0;
    virtual LineSink* PassOneReader() = 0;
    // Whether the first pass may stop as soon as it finds that the bytes
    // change: the run then takes the figures of its report from
    // FileConversion::WriteConverted, which reads the whole file again.
    virtual bool PassOneDecidesOnly() const = 0;
    // After pass 1, whose `report` this is.
    virtual void EndPassOne(FileReport& report) = 0;
    // Creates the converted copy in `folder` into `file` (m_copyName,
    // m_copy, armed m_copyRemoval); the refusal, or 0.
    virtual int CreateCopy(FileInHand& file, std::size_t folder) = 0;

    // How the file's conversion ends: it is not text and is left alone; its
    // bytes are already right; or its converted copy is created and is
    // written (FileConversion::WriteConverted) and replaces the file.
    virtual void Skip(FileInHand& file, const NotText& reason) = 0;
    virtual void KeepBytes(FileInHand& file) = 0;
    virtual void Replace(FileInHand& file) = 0;
};

// The conversion of the files of one folder, one by one, in its steps:
// which steps come, in which order and on which condition is written here
// once, for the run and for its check mode; what each writing step does is
// theirs (WritingSteps). Nothing here writes to a file itself (WriteConverted
// writes only into the channel that the run's Replace hands it), so the
// check, whose steps write nothing, changes nothing: a new step that writes
// is a new WritingSteps member, with the check's look at whether it would be
// granted.
class FileConversion {
public:
    FileConversion(platform::FileApi& files, const std::string& folder, WorkPump& pump);

    // Converts one file, and only the file that was listed: it is resolved
    // once, and every later open of it refuses a link and must find that
    // same file (device and inode). Pass 1 reads it through the handle of
    // the readability check, so it reads the very file that the check read.
    void ConvertFile(std::size_t index, const std::string& name, WritingSteps& steps);

    // The conversion's one stream over the file in hand, from WritingSteps::
    // Replace: reads it again as the first pass did (from the bytes the
    // readability check held, where they were the whole file), writes the
    // converted text into `converted` (open for writing), and sets the
    // file's report and converted size from it. Fails with
    // kChangedDuringConversion where the first pass found a change of the
    // bytes and this reading finds none. `reader`, if any, hears every line.
    void WriteConverted(FileInHand& file, LineFile& converted, LineSink* reader = nullptr);
    // The file in hand read once more, as that stream reads it, for
    // `reader` alone: the lines of a file whose bytes are already right.
    void ReadConverted(FileInHand& file, LineSink& reader);

    replacement::RunFolders& Folders() { return m_folders; }
    replacement::WriterLook& Writers() { return m_writers; }
    // The folder of the run, with its separator.
    const std::string& Prefix() const { return m_prefix; }

private:
    // Reads the file in hand from its start into `lines`, counting into `report`.
    // With `untilChange`, only until the bytes are found to change.
    void ReadLines(FileInHand& file, ConvertedLines& lines, FileReport& report, bool untilChange);
    void Open(FileInHand& file, WritingSteps& steps);
    void TestWrite(FileInHand& file, WritingSteps& steps);
    void ClearReadOnly(FileInHand& file, WritingSteps& steps);
    void PassOne(FileInHand& file, WritingSteps& steps);
    void CreateCopy(FileInHand& file, WritingSteps& steps);
    // Fails with kFolderKeepsFiles where a file made in `folder` could never
    // be renamed or deleted again.
    void RefuseFolderThatKeepsFiles(std::size_t folder, const FileInHand& file);

    platform::FileApi& m_files;
    const std::string m_prefix;
    replacement::RunFolders m_folders; // outlives everything that deletes through it
    WorkPump& m_pump;
    replacement::WriterLook m_writers{m_files};
    // The channel on each file in turn: its buffer is taken once for the run.
    LineFile m_originalLines{m_files, LineFile::kRunBufferSize};
    CheckBlock m_checked; // the readability check's, kept for the run
    std::string m_part;
};

} // namespace conversion
