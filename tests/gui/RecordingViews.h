/*
 * These classes stand in for the window logic's views and shell. State that a test compares by
 * value is kept in public fields, while steps whose order matters are appended as text to a
 * CallLog. Objects built on the same log share one sequence, which is how a test sees that lists
 * were locked before a box appeared. The drive, folder and main window recorders take no log, so
 * their calls leave no trace in that order.
 */
#pragma once

#include "gui/DriveList.h"
#include "gui/FileList.h"
#include "gui/FolderList.h"
#include "gui/FolderWindow.h"
#include "gui/MainWindow.h"
#include "gui/ProgressBar.h"
#include "gui/Shell.h"

#include <functional>
#include <string>
#include <vector>

// Front ends that draw nothing: they record what the window logic asks of
// them, in one log of calls, so that tests can check the order of the steps.
struct CallLog {
    std::vector<std::string> calls;
    void Add(std::string call) { calls.push_back(std::move(call)); }
};

// Boxes are recorded and closed at once; the event pump runs the actions
// queued for it, each once.
class RecordingShell : public gui::Shell {
public:
    explicit RecordingShell(CallLog& log) : m_log(log) {}

    std::string Title() const override { return "Title"; }
    void ShowMessageBox(const gui::MessageBox& box) override;
    void PumpEvents() override;
    void RequestTermination() override { m_log.Add("terminate"); }
    void EndForInterruption() override { m_log.Add("end for interruption"); }

    std::vector<gui::MessageBox> boxes;
    std::vector<std::function<void()>> queued;
    int pumps = 0;
    bool failBoxes = false;

private:
    // Held by reference, so the log has to be constructed before the recorder and outlive it; a
    // fixture must declare it first.
    CallLog& m_log;
};

class RecordingDrives : public gui::DriveListView {
public:
    void ShowDrives(const std::vector<std::string>& items) override { texts = items; }
    void ShowSelection(int index) override { selection = index; }
    std::vector<std::string> texts;
    // Starts at a value that is neither a row nor -1, so a view that was never called can be told
    // from one that was given an index.
    int selection = -2;
};

class RecordingFolders : public gui::FolderListView {
public:
    void ShowFolders(const std::vector<gui::FolderItem>& shown, int row) override {
        items = shown;
        currentRow = row;
        // Counts calls, even those that bring the same items, so a test can take the difference
        // around a step to prove that nothing was read again.
        ++rebuilds;
    }
    std::vector<gui::FolderItem> items;
    int currentRow = -2;
    int rebuilds = 0;
};

class RecordingFiles : public gui::FileListView {
public:
    explicit RecordingFiles(CallLog& log) : m_log(log) {}
    void ShowFiles(const std::vector<std::string>& shown) override {
        names = shown;
        ++readings;
    }
    // Changes no field here, so the log entry is the only evidence of the call.
    void ClearHighlight() override { m_log.Add("clear file highlight"); }
    std::vector<std::string> names;
    int readings = 0;

private:
    CallLog& m_log;
};

class RecordingBar : public gui::ProgressBarView {
public:
    explicit RecordingBar(CallLog& log) : m_log(log) {}
    void ShowProgress(int min, int max, int position) override;
    void ShowBar(bool shown) override;
    int min = 0;
    int max = 0;
    int position = 0;
    // Starts as shown, so finding it false after creation proves that the bar was really hidden.
    bool visible = true;

private:
    CallLog& m_log;
};

class RecordingFolderWindow : public gui::FolderWindowView {
public:
    explicit RecordingFolderWindow(CallLog& log) : m_log(log) {}
    // Reads the same string that SetPathFieldText writes, so a test imitates typing by assigning
    // pathField directly.
    std::string PathFieldText() const override { return pathField; }
    void SetPathFieldText(const std::string& text) override { pathField = text; }
    void CentreOnDesktop() override { m_log.Add("centre"); }
    void ShowInFront() override;
    void HideWindow() override;
    void FocusFolderList() override { m_log.Add("focus folder list"); }
    void LockLists(bool locked) override { m_log.Add(locked ? "lock lists" : "unlock lists"); }
    // Not empty at the start, so a test can see that creating the window clears it.
    std::string pathField = "designed text";
    bool visible = false;

private:
    CallLog& m_log;
};

class RecordingMainWindow : public gui::MainWindowView {
public:
    // Follows pathField, whose starting text makes this false until the field is cleared.
    bool PathFieldEmpty() const override { return pathField.empty(); }
    void SetPathField(const std::string& text) override { pathField = text; }
    void SetPathHint(const std::string& text) override { hint = text; }
    void SetVersionText(const std::string& text) override { version = text; }
    std::string pathField = "Edit1";
    std::string hint;
    std::string version = "Label3";
};
