#pragma once

#include "platform/PackedNames.h"

#include <string>
#include <vector>

namespace platform {

// Resolves `path` (absolute or relative to the process's current folder) to
// the form in which the windows show a current folder: absolute, symbolic
// links resolved, no trailing separator except for the root itself.
// Returns 0 and sets `folder`, or a status (platform/ErrorStatus.h) and leaves
// `folder` unchanged. Never changes the process's current folder.
int ResolveFolder(const std::string& path, std::string& folder);

// The path that `path`, typed by a user who has `folder` open, names: an
// absolute one as it is, a relative one from `folder`, as it would be read
// if `folder` were the process's current folder (which the program never
// changes). On Windows a path from the root ("\\logs") is on `folder`'s
// drive, and a drive-relative one ("C:logs") from `folder` where it is on
// that drive. Only text: nothing is looked up.
std::string PathFrom(const std::string& folder, const std::string& path);

// As ResolveFolder, for a folder to convert: one whose absolute path is
// longer than the system takes in one call (PATH_MAX on POSIX) is named by
// `path` itself (its trailing separators dropped), relative to the current
// folder, which the program never changes; everything then opens it through
// that name. A `path` itself that long cannot be opened through: its
// refusal sets `tooLong` where it leads to a folder all the same. On
// Windows, where long paths are taken whole, as ResolveFolder.
int ResolveFolderToConvert(const std::string& path, std::string& folder, bool& tooLong);

// Lists the files of `folder` that the folder selection window's file list
// shows: plain names of the regular, non-hidden files, sorted ignoring case
// by the user's locale. Returns 0 and replaces `names`, or a status and
// leaves `names` unchanged.
int ListFolderFiles(const std::string& folder, std::vector<std::string>& names);
// The same list packed into one buffer, for folders of very many files.
int ListFolderFiles(const std::string& folder, PackedNames& names);

// Lists the subfolders of `folder` that the folder selection window's folder
// list shows: plain names of the non-hidden folders (symbolic links to folders
// included), sorted as ListFolderFiles sorts. Returns 0 and replaces `names`,
// or a status and leaves `names` unchanged.
int ListSubfolders(const std::string& folder, std::vector<std::string>& names);

} // namespace platform
