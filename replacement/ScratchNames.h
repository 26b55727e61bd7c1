#pragma once

#include "platform/FileApi.h"
#include "platform/OwnedFile.h"
#include "replacement/FileIdentity.h"
#include "replacement/RunFolders.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace replacement {

// The name of the converted copy of the file of `identity` while the file is
// rewritten in place from it: a run stopped in the middle leaves it beside the
// cut-short file, and the next run finds it by the file's inode.
std::string RewriteCopyName(const platform::FileStatus& identity);

// Fails, naming the copy, when a complete converted copy of the file (left by
// a run stopped while it rewrote the file in place) lies in `folder`.
void RefuseUnfinishedRewrite(platform::FileApi& files, const RunFolders& folders,
                             std::size_t folder, const ResolvedFile& file);
// The same for a file that the run takes up: one listing of the folder's
// copies of that kind (RunFolders::MayHoldName) answers for all its files,
// and only a name found there is looked at.
void RefuseListedUnfinishedRewrite(platform::FileApi& files, RunFolders& folders,
                                   std::size_t folder, const ResolvedFile& file);

// Creates a new file in `folder` under a name that nobody can foresee,
// stem-<16 hex digits>.txt, so that no other user can block it or plant
// something there first. No such name contains a name filter.
std::string CreateUnforeseeable(platform::FileApi& files, platform::FileHandle folder,
                                std::string_view stem, platform::OwnedFile& created);

// A name that nobody can foresee, as CreateUnforeseeable's, for an unnamed
// file to take later (LinkUnforeseeable).
std::string UnforeseeableName(std::string_view stem);

// Gives the unnamed file open on `handle` (CreateUnnamedAt) the name `name`
// in `folder`, or, where that is taken by now, another that nobody can
// foresee, which `name` then holds.
void LinkUnforeseeable(platform::FileApi& files, platform::FileHandle folder,
                       platform::FileHandle handle, std::string_view stem, std::string& name);

inline constexpr std::string_view kScratchStem = "temp";
inline constexpr std::string_view kReplacementStem = "temp-new";

// temp.txt: the scratch file's name where it can be had. It contains no name
// filter, so a run never picks it up as a log.
std::string ScratchFileName();

} // namespace replacement
