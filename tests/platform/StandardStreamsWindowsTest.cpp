// The standard streams on Windows: UTF-8 text reaches a console as the same
// characters whatever its code page, which stays as it was, and reaches a
// pipe as the same bytes.
#include "platform/StandardStreams.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <string>

namespace {

// "Łódź, Gdańsk: ąęśżźć" and one character beyond the BMP, in UTF-8.
const std::string kPolish = "\xc5\x81\xc3\xb3\x64\xc5\xba, Gda\xc5\x84sk: "
                            "\xc4\x85\xc4\x99\xc5\x9b\xc5\xbc\xc5\xba\xc4\x87 \xf0\x9f\x93\xbb";
const std::wstring kPolishWide = L"\u0141\u00f3d\u017a, Gda\u0144sk: "
                                 L"\u0105\u0119\u015b\u017c\u017a\u0107 \U0001F4FB";

// Standard output taken over by another handle for the test's time.
class StandardOutputAs {
public:
    explicit StandardOutputAs(HANDLE handle) : m_saved(GetStdHandle(STD_OUTPUT_HANDLE)) {
        SetStdHandle(STD_OUTPUT_HANDLE, handle);
    }
    ~StandardOutputAs() { SetStdHandle(STD_OUTPUT_HANDLE, m_saved); }
    StandardOutputAs(const StandardOutputAs&) = delete;
    StandardOutputAs& operator=(const StandardOutputAs&) = delete;

private:
    HANDLE m_saved;
};

TEST(StandardStreamsWindowsTest, PipeGetsTheUtf8BytesAsTheyAre) {
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    ASSERT_NE(CreatePipe(&readEnd, &writeEnd, nullptr, 1 << 16), 0);
    {
        StandardOutputAs redirected(writeEnd);
        // More than one buffer's worth, so that a character is cut at its end.
        for (int i = 0; i < 200; ++i) {
            platform::StandardOutput() << kPolish << '\n';
        }
        platform::StandardOutput() << std::flush;
        EXPECT_TRUE(platform::StandardOutput().good());
    }
    CloseHandle(writeEnd);
    std::string got;
    char piece[4096];
    DWORD done = 0;
    while (ReadFile(readEnd, piece, sizeof piece, &done, nullptr) != 0 && done != 0) {
        got.append(piece, done);
    }
    CloseHandle(readEnd);
    std::string expected;
    for (int i = 0; i < 200; ++i) {
        expected += kPolish + '\n';
    }
    EXPECT_EQ(got, expected);
}

TEST(StandardStreamsWindowsTest, FailedWriteSetsBadbit) {
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    ASSERT_NE(CreatePipe(&readEnd, &writeEnd, nullptr, 0), 0);
    CloseHandle(readEnd); // no reader: every write fails
    {
        StandardOutputAs redirected(writeEnd);
        platform::StandardOutput() << "x\n" << std::flush;
        EXPECT_TRUE(platform::StandardOutput().bad());
    }
    platform::StandardOutput().clear();
    CloseHandle(writeEnd);
}

TEST(StandardStreamsWindowsTest, ConsoleShowsTheCharactersAndKeepsItsCodePage) {
    // The process's console, or a new one where it has none.
    const auto openConsole = [] {
        return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    };
    HANDLE console = openConsole();
    if (console == INVALID_HANDLE_VALUE && AllocConsole() != 0) {
        console = openConsole();
    }
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (console == INVALID_HANDLE_VALUE || GetConsoleScreenBufferInfo(console, &info) == 0) {
        // Wine without a display or a terminal makes no working console.
        GTEST_SKIP() << "no console can be made here (" << GetLastError()
                     << "); under Wine, run the test in a terminal";
    }
    const UINT found = GetConsoleOutputCP();
    int tried = 0;
    for (const UINT codePage : {852u, 1250u, 437u}) {
        SCOPED_TRACE(codePage);
        if (SetConsoleOutputCP(codePage) == 0) {
            continue; // a code page that this system does not have
        }
        ++tried;
        CONSOLE_SCREEN_BUFFER_INFO before{};
        ASSERT_NE(GetConsoleScreenBufferInfo(console, &before), 0);
        {
            StandardOutputAs redirected(console);
            platform::StandardOutput() << kPolish << std::flush;
            EXPECT_TRUE(platform::StandardOutput().good());
        }
        std::wstring shown(kPolishWide.size(), L'\0');
        DWORD read = 0;
        ASSERT_NE(ReadConsoleOutputCharacterW(console, shown.data(),
                                              static_cast<DWORD>(shown.size()),
                                              before.dwCursorPosition, &read),
                  0);
        shown.resize(read);
        EXPECT_EQ(shown, kPolishWide);
        EXPECT_EQ(GetConsoleOutputCP(), codePage);
        DWORD written = 0;
        WriteConsoleW(console, L"\r\n", 2, &written, nullptr);
    }
    SetConsoleOutputCP(found);
    CloseHandle(console);
    if (tried == 0) {
        GTEST_SKIP() << "the console takes none of the code pages tried";
    }
}

} // namespace
