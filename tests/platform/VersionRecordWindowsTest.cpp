#include "platform/VersionRecord.h"

#include "platform/WideText.h"
#include "tests/support/FileTestFolder.h"

#include <windows.h>

#include <cwchar>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

// The program file's VERSIONINFO resource, which windres compiled into this
// very test program from the project's version.

namespace {

// Run with this flag and a file name, the test program writes its own program
// file path into that file and exits: how a copy of it in a deep folder
// reports where it is.
constexpr wchar_t kPrintPathFlag[] = L"--print-program-file-path";

constexpr std::uint32_t kProjectMS = (RAZIDEDIZ_VERSION_MAJOR << 16) | RAZIDEDIZ_VERSION_MINOR;
constexpr std::uint32_t kProjectLS = (RAZIDEDIZ_VERSION_PATCH << 16) | RAZIDEDIZ_VERSION_TWEAK;

bool ReadsProjectVersion(const std::string& path) {
    const std::uint32_t size = platform::VersionRecordSize(path);
    if (size == 0) {
        return false;
    }
    std::vector<unsigned char> record(size);
    std::uint32_t ms = 0;
    std::uint32_t ls = 0;
    return platform::ReadVersionRecord(path, size, record.data()) &&
           platform::QueryFileVersion(record.data(), size, ms, ls) && ms == kProjectMS &&
           ls == kProjectLS;
}

// Runs `program` with the print flag and returns what it wrote.
std::string ReportedProgramPath(const std::filesystem::path& program,
                                const std::filesystem::path& output) {
    std::wstring commandLine =
        L"\"" + program.wstring() + L"\" " + kPrintPathFlag + L" \"" + output.wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.wstring().c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                        nullptr, nullptr, &startup, &process)) {
        ADD_FAILURE() << "cannot start the copy: " << GetLastError();
        return {};
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    std::ifstream in(output, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(VersionRecordWindowsTest, ThisProgramCarriesTheProjectVersion) {
    const std::string self = platform::ProgramFilePath();
    ASSERT_FALSE(self.empty());
    EXPECT_TRUE(ReadsProjectVersion(self));
}

// The texts' block is the one that the translation names, in the language
// and code page of its texts (English, UTF-16), and holds the version.
TEST(VersionRecordWindowsTest, TranslationNamesTheBlockOfTheTexts) {
    const std::string self = platform::ProgramFilePath();
    const std::uint32_t size = platform::VersionRecordSize(self);
    ASSERT_NE(size, 0u);
    std::vector<unsigned char> record(size);
    ASSERT_TRUE(platform::ReadVersionRecord(self, size, record.data()));
    WORD* translation = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(record.data(), L"\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(&translation), &length));
    ASSERT_EQ(length, 2 * sizeof(WORD));
    EXPECT_EQ(translation[0], 0x0409);
    EXPECT_EQ(translation[1], 1200);
    wchar_t query[64];
    swprintf(query, std::size(query), L"\\StringFileInfo\\%04x%04x\\FileVersion", translation[0],
             translation[1]);
    wchar_t* text = nullptr;
    ASSERT_TRUE(VerQueryValueW(record.data(), query, reinterpret_cast<void**>(&text), &length))
        << "no texts under the translation's block";
    EXPECT_EQ(std::wstring(text), std::to_wstring(RAZIDEDIZ_VERSION_MAJOR) + L"." +
                                      std::to_wstring(RAZIDEDIZ_VERSION_MINOR) + L"." +
                                      std::to_wstring(RAZIDEDIZ_VERSION_PATCH) + L"." +
                                      std::to_wstring(RAZIDEDIZ_VERSION_TWEAK));
}

TEST(VersionRecordWindowsTest, FilesWithoutARecordHaveSizeZero) {
    FileTestFolder folder;
    const std::filesystem::path root = PathFromText(folder.Path());
    const std::filesystem::path text = root / "notes.txt";
    std::ofstream(text) << "QSO: 1\n";
    for (const std::filesystem::path& path :
         {text, root / "missing.exe", root, std::filesystem::path()}) {
        SCOPED_TRACE(path.string());
        EXPECT_EQ(platform::VersionRecordSize(path.string()), 0u);
    }
}

// No system starts a program file whose path is past MAX_PATH, so the copy
// lies just below it, under a name that the ANSI code page cannot hold.
TEST(VersionRecordWindowsTest, ProgramFilePathIsWholeAndUtf8) {
    FileTestFolder folder;
    const std::filesystem::path root = PathFromText(folder.Path());
    std::filesystem::path deep = root / L"\u017c\u00f3\u0142w";
    while (deep.wstring().size() < MAX_PATH - 40) {
        deep /= std::string(20, 'd');
    }
    std::filesystem::create_directories(deep);
    const std::filesystem::path copy = deep / "copy.exe";
    std::filesystem::copy_file(platform::ProgramFilePath(), copy);

    const std::string reported = ReportedProgramPath(copy, root / "path.txt");
    EXPECT_EQ(reported, platform::Utf8FromWide(copy.wstring()));
    EXPECT_TRUE(ReadsProjectVersion(platform::Utf8FromWide(copy.wstring())));
}

} // namespace

int main(int argc, char** argv) {
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments != nullptr && count == 3 && std::wstring(arguments[1]) == kPrintPathFlag) {
        std::ofstream(std::filesystem::path(arguments[2]), std::ios::binary)
            << platform::ProgramFilePath();
        return 0;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
