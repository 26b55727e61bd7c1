#include "platform/ErrorStatus.h"
#include "platform/FileFailure.h"
#include "replacement/FileIdentity.h"
#include "replacement/ReadLease.h"
#include "tests/conversion/CheckFolderSupport.h"
#include "tests/conversion/ConversionFixture.h"
#include "tests/support/FileApiFaults.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <gmock/gmock.h>

namespace conversion {

namespace {

void Append(const FileTestFolder& folder, const std::string& name, const std::string& bytes) {
    std::ofstream(folder.PathOf(name), std::ios::binary | std::ios::app) << bytes;
}

// What another program does to x.log right at the run's exchange: `before`
// it (after the run's last look at the name), and `after` it, when the
// converted copy holds the log's name.
enum class Program {
    Nothing,
    SavesByRenaming, // a logger that writes a new file and renames it over the log
    Appends,         // a logger that opens the log and adds a QSO
};

struct ExchangeCase {
    const char* name;
    Program before;
    Program after;
    const char* failure;  // the run's message, with %s for the log's path
    const char* log;      // x.log after the run
    const char* keptCopy; // the converted copy kept under a temp-new name, or nullptr
};

class ProgramAtTheExchange : public FaultyFileApi {
public:
    ProgramAtTheExchange(const FileTestFolder& folder, const ExchangeCase& which)
        : m_folder(folder), m_case(which) {}
    int ExchangeAt(platform::FileHandle folder, const std::string& a,
                   const std::string& b) override {
        const bool first = m_exchanges++ == 0;
        if (first) {
            Act(m_case.before, "QSO; A\n");
        }
        const int status = FaultyFileApi::ExchangeAt(folder, a, b);
        if (first) {
            m_exchanged = status == 0;
            Act(m_case.after, "QSO; B\n");
        }
        return status;
    }
    bool Exchanged() const { return m_exchanged; }

private:
    void Act(Program program, const char* qso) const {
        if (program == Program::SavesByRenaming) {
            m_folder.Write("x.log.new", "QSO; 1\nQSO; 2\n");
            std::rename(m_folder.PathOf("x.log.new").c_str(), m_folder.PathOf("x.log").c_str());
        } else if (program == Program::Appends) {
            Append(m_folder, "x.log", qso);
        }
    }

    const FileTestFolder& m_folder;
    const ExchangeCase& m_case;
    int m_exchanges = 0;
    bool m_exchanged = false;
};

const ExchangeCase kExchangeCases[] = {
    {"NewFileRenamedOverTheLogStaysAndIsNotSwappedOut", Program::SavesByRenaming, Program::Nothing,
     replacement::kChangedDuringConversion, "QSO; 1\nQSO; 2\n", nullptr},
    {"WriteToTheLogSwapsItBackAndTheUntouchedCopyGoes", Program::Appends, Program::Nothing,
     replacement::kOpenedForWriting, "QSO; 1\nQSO; A\n", nullptr},
    {"WriteToTheCopyAfterTheExchangeIsKeptAndNamed", Program::Appends, Program::Appends,
     replacement::kOpenedForWriting, "QSO; 1\nQSO; A\n", "QSO: 1\r\n\r\nQSO; B\n"},
};

class ExchangeTest : public ConversionTest, public ::testing::WithParamInterface<ExchangeCase> {};

TEST_P(ExchangeTest, NothingAnotherProgramWroteIsLost) {
    const ExchangeCase& which = GetParam();
    m_folder.Write("x.log", "QSO; 1\n");
    ProgramAtTheExchange files(m_folder, which);
    std::string failure;
    {
        ScopedFileApi installed(files);
        failure = check_support::FailureOf([this] { Run({"x.log"}); });
    }
    if (!files.Exchanged()) {
        GTEST_SKIP() << "the test folder's file system cannot exchange two files";
    }
    EXPECT_THAT(failure,
                ::testing::StartsWith(platform::WithPath(which.failure, m_folder.PathOf("x.log"))));
    EXPECT_EQ(m_folder.Read("x.log"), which.log);
    std::vector<std::string> kept = m_folder.Names();
    std::erase(kept, "x.log");
    if (which.keptCopy == nullptr) {
        EXPECT_THAT(kept, ::testing::IsEmpty());
        return;
    }
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_THAT(kept.front(), ::testing::StartsWith("temp-new-"));
    EXPECT_THAT(failure, ::testing::EndsWith(m_folder.PathOf(kept.front())));
    EXPECT_EQ(m_folder.Read(kept.front()), which.keptCopy);
}

INSTANTIATE_TEST_SUITE_P(Programs, ExchangeTest, ::testing::ValuesIn(kExchangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Where the file system cannot exchange two files, the replacement is a
// rename, which cannot be undone: a logger's write that came right before it
// keeps the log as it is, its copy gone.
class NoExchange : public FaultyFileApi {
public:
    explicit NoExchange(const FileTestFolder& folder) : m_folder(folder) {}
    int ExchangeAt(platform::FileHandle, const std::string&, const std::string&) override {
        Append(m_folder, "x.log", "QSO; A\n");
        return platform::StatusFromSystemError(EOPNOTSUPP);
    }

private:
    const FileTestFolder& m_folder;
};

TEST_F(ConversionTest, WriteRightBeforeARenameThatReplacesTheLogLeavesItAsItIs) {
    m_folder.Write("x.log", "QSO; 1\n");
    if (!ReadLeasesGranted(m_folder.PathOf("x.log"))) {
        GTEST_SKIP() << "the test folder's file system grants no leases";
    }
    NoExchange files(m_folder);
    std::string failure;
    {
        ScopedFileApi installed(files);
        failure = check_support::FailureOf([this] { Run({"x.log"}); });
    }
    EXPECT_EQ(failure,
              platform::WithPath(replacement::kOpenedForWriting, m_folder.PathOf("x.log")));
    EXPECT_EQ(m_folder.Read("x.log"), "QSO; 1\nQSO; A\n");
    EXPECT_EQ(m_folder.Names(), std::vector<std::string>{"x.log"});
}

} // namespace

} // namespace conversion
