# The folder selection window and our widgets for it: drive chooser, folder
# list and file list.
target_sources(razidediz_app PRIVATE
  DirectoryListBox.cpp
  DirectoryListBox.h
  DriveComboBox.cpp
  DriveComboBox.h
  FileListBox.cpp
  FileListBox.h
  PathText.h
  Unit2.cpp
  Unit2.h
)
target_link_libraries(razidediz_app PUBLIC razidediz_platform_folders)
