#pragma once

#include "gui-qt/Application.h"
#include "gui-qt/Unit2.h"
#include "platform/Volumes.h"
#include "tests/support/FileTestFolder.h"

#include <gtest/gtest.h>

#include <QListWidget>

#include <memory>
#include <string>
#include <vector>

// A folder selection window started in a temporary folder tree:
//   Alpha/ (inner/, deep.log)  beta/  locked/  .hidden/
//   A.cbr  b.log  c.txt  ro.log (read-only)  .hidden.log  pipe.log (FIFO)
// Message boxes are recorded instead of shown; the drive list is `m_volumes`.
class Form2Fixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the window with `Root()` as the process's current folder.
    void CreateWindow();
    // Creates the window and shows it for the first time.
    void ShowFirstTime();

    const std::string& Root() const { return m_root; }
    std::string Under(const std::string& relative) const { return m_root + "/" + relative; }
    void MakeFolder(const std::string& relative) const;

    static std::vector<std::string> ItemTexts(const QListWidget* list);
    static int RowOf(const QListWidget* list, const std::string& text);
    static void ClickRow(QListWidget* list, int row);
    static void DoubleClickRow(QListWidget* list, int row);
    std::string PathField() const;
    // The texts of the error boxes shown so far.
    std::vector<std::string> ErrorTexts() const;

    FileTestFolder m_tree;
    std::string m_root;
    std::vector<platform::Volume> m_volumes{{"/", "system"}};
    std::vector<MessageBoxRequest> m_boxes;
    std::unique_ptr<TForm2> m_form;
};
