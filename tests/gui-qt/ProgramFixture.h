#pragma once

#include "gui-qt/Application.h"
#include "tests/support/FileTestFolder.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// The program as start-up leaves it (Form1 shown, Form2 hidden), started in
// a fresh temporary folder that is the process's current folder meanwhile.
// Message boxes are recorded and answered at once; `onBox` runs for each box
// before it is recorded as closed.
class ProgramFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A folder under the temporary folder, created with the given files.
    struct File {
        std::string name;
        std::string bytes;
    };
    std::string MakeFolder(const std::string& name, const std::vector<File>& files = {});

    // Opens `folder` in Form2 and hands it over with "Select".
    void SelectFolder(const std::string& folder);

    // Runs `action` from inside the next event dispatch (for a run: its
    // event pump).
    static void Queue(std::function<void()> action);

    static std::string ReadBytes(const std::string& path);

    FileTestFolder m_folder; // removed after TearDown, once the windows are gone
    const std::filesystem::path m_root{m_folder.Path()};
    std::vector<MessageBoxRequest> m_boxes;
    std::function<void(const MessageBoxRequest&)> m_onBox;

private:
    std::filesystem::path m_previousFolder;
};

std::ostream& operator<<(std::ostream& out, const MessageBoxRequest& request);
bool operator==(const MessageBoxRequest& a, const MessageBoxRequest& b);
