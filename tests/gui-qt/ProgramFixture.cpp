/*
 * Starts and stops the real windows around a GUI test within the test process. SetUp enters the
 * temporary folder, installs the recording box handler and only then runs StartUp, so a box shown
 * during start-up is recorded too. TearDown undoes these steps in reverse. The helpers build input
 * folders, drive Form2, post actions for the next event dispatch and let gtest compare and print
 * boxes.
 */
#include "tests/gui-qt/ProgramFixture.h"

#include "gui-qt/StartUp.h"
#include "gui-qt/Unit1.h"
#include "gui-qt/Unit2.h"

#include <QMetaObject>
#include <QPushButton>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>

void ProgramFixture::SetUp() {
    m_previousFolder = std::filesystem::current_path();
    std::filesystem::current_path(m_root);

    TApplication::SetMessageBoxHandler([this](const MessageBoxRequest& request) {
        if (m_onBox) {
            m_onBox(request);
        }
        m_boxes.push_back(request);
    });
    StartUp(*TApplication::Instance());
}

void ProgramFixture::TearDown() {
    TApplication::Instance()->DestroyForms();
    TApplication::SetMessageBoxHandler({});
    // Leftovers of the windows' own events must not reach the next test.
    TApplication::ProcessMessages();
    // Empty if SetUp failed before it could read the folder. Going back here, before m_folder is
    // removed, keeps the process out of a deleted folder.
    if (!m_previousFolder.empty()) {
        std::filesystem::current_path(m_previousFolder);
    }
}

std::string ProgramFixture::MakeFolder(const std::string& name, const std::vector<File>& files) {
    const std::filesystem::path folder = m_root / name;
    // An existing folder is accepted, so a second call adds files to it and overwrites those of
    // the same name; the name "." writes into the root itself.
    std::filesystem::create_directories(folder);
    for (const File& file : files) {
        std::ofstream out(folder / file.name, std::ios::binary);
        out << file.bytes;
    }
    return folder.string();
}

void ProgramFixture::SelectFolder(const std::string& folder) {
    Form2->ShowWindow();
    Form2->DirectoryListBox1->SetDirectory(folder);
    Form2->Button1->click();
}

void ProgramFixture::Queue(std::function<void()> action) {
    QMetaObject::invokeMethod(TApplication::Instance(), std::move(action), Qt::QueuedConnection);
}

std::string ProgramFixture::ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::ostream& operator<<(std::ostream& out, const MessageBoxRequest& request) {
    // Indexed by the numeric value of Kind, so the order must match the enumerators' values.
    static const char* const kinds[] = {"ErrorBox", "InformationBox", "ErrorDialog"};
    return out << kinds[static_cast<int>(request.kind)] << " \"" << request.caption.toStdString()
               << "\": \"" << request.text.toStdString() << '"';
}

bool operator==(const MessageBoxRequest& a, const MessageBoxRequest& b) {
    return a.kind == b.kind && a.caption == b.caption && a.text == b.text;
}
