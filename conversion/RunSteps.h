#pragma once

#include "conversion/ConvertFolder.h"
#include "platform/FileApi.h"
#include "platform/PackedNames.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The steps that the conversion run and its check mode share.

// One run (or check) at a time in the whole process: the event pump lets the
// user start another from inside a running one. The second fails with
// "A conversion is already running" and changes nothing.
class RunningFlag {
public:
    RunningFlag();
    ~RunningFlag();
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;
};

// The listed names that the run converts, with their list positions, taken
// once when the run starts: the event pump may re-read the caller's list
// (another folder, for one) while the run goes on. Held in one buffer, so a
// folder of 100,000 logs costs a few bytes per name.
class MatchingNames {
public:
    explicit MatchingNames(const FileNameList& names);

    std::size_t Count() const { return m_indices.size(); }
    std::size_t IndexAt(std::size_t at) const { return m_indices[at]; }
    std::string NameAt(std::size_t at) const { return std::string(m_names.At(at)); }

private:
    platform::PackedNames m_names;
    std::vector<std::uint32_t> m_indices; // list positions
};

// The folder part of `path`, its last separator included ("" if none).
std::string FolderPrefix(const std::string& path);

// The file that a conversion of `path` rewrites: the path itself, or for a
// symbolic link the file that it leads to, so that the link stays a link.
std::string ReplacementTarget(platform::FileApi& files, const std::string& path);

// The attributes of `path` when they have the read-only bit; none when they
// have not or cannot be queried (a file that vanished is left to the
// readability check, which names it).
std::optional<std::uint16_t> ReadOnlyAttributes(platform::FileApi& files, const std::string& path);

// Creates a new file in the folder that `prefix` ends with (its separator
// included) under the first free name of the series stem.txt, stem-1.txt, ...
// starting at `attempt`, by calling `create` with each name until one does
// not exist yet. Returns the name; `attempt` is left at the one after it, so
// that a group of files takes each name of the series once. No name of the
// series contains a name filter, so a run never picks them up as logs.
std::string CreateInSeries(const std::string& prefix, std::string_view stem, int& attempt,
                           const std::function<void(const std::string&)>& create);

inline constexpr std::string_view kScratchStem = "temp";
inline constexpr std::string_view kReplacementStem = "temp-new";
