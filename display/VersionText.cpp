#include "display/VersionText.h"

#include "platform/VersionRecord.h"

#include <vector>

namespace display {

namespace {
// Shown when there is no version to compose: not digits and a full stop, so
// nobody takes it for a release.
constexpr const char* kNoVersionText = "?.??";
} // namespace

std::string ComposeVersionText(std::uint32_t fileVersionMS, std::uint32_t fileVersionLS) {
    return std::to_string(fileVersionMS >> 16) + "." + std::to_string(fileVersionMS & 0xFFFF) +
           std::to_string(fileVersionLS >> 16);
}

std::string GetVersionText() {
    return VersionTextOfFile(platform::ProgramFilePath());
}

std::string VersionTextOfFile(const std::string& programFile) {
    const std::uint32_t size = platform::VersionRecordSize(programFile);
    if (size == 0) {
        return kNoVersionText;
    }
    // Released on every way out, as the record is only needed for the query.
    std::vector<unsigned char> record(size);
    std::uint32_t fileVersionMS = 0;
    std::uint32_t fileVersionLS = 0;
    if (!platform::ReadVersionRecord(programFile, size, record.data()) ||
        !platform::QueryFileVersion(record.data(), size, fileVersionMS, fileVersionLS)) {
        return kNoVersionText;
    }
    return ComposeVersionText(fileVersionMS, fileVersionLS);
}

} // namespace display
