/*
 * Reads, writes and lists a test folder's files with portable code, while creating and removing
 * the folder is left to the per-system sources. Names go through PathOf and then PathFromText, and
 * listed names come back through PathText, so callers handle UTF-8 strings alone.
 */
#include "tests/support/FileTestFolder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

fs::path PathFromText(const std::string& path) {
    // The char8_t string makes the path read the bytes as UTF-8; a plain string would be taken in
    // the system's narrow encoding, which on Windows may differ.
    return fs::path(std::u8string(path.begin(), path.end()));
}

std::string PathText(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

void FileTestFolder::Write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(PathFromText(PathOf(name)), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + PathOf(name));
    }
}

std::string FileTestFolder::Read(const std::string& name) const {
    std::ifstream in(PathFromText(PathOf(name)), std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + PathOf(name));
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FileTestFolder::Exists(const std::string& name) const {
    std::error_code error;
    // Looks at the name itself, so a link whose target is gone still counts as existing.
    return fs::exists(fs::symlink_status(PathFromText(PathOf(name)), error));
}

std::vector<std::string> FileTestFolder::NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(PathFromText(folder))) {
        names.push_back(PathText(entry.path().filename()));
    }
    // Directory iteration has no fixed order, so tests could not compare lists without this.
    std::sort(names.begin(), names.end());
    return names;
}
