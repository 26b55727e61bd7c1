# Volumes and folder listing (Qt Core only: no windows).
if(TARGET razidediz_platform_folders)
  razidediz_add_test(razidediz_platform_folders_test
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/FolderListingTest.cpp
      ${CMAKE_CURRENT_LIST_DIR}/VolumesTest.cpp
    LIBS razidediz_platform_folders razidediz_file_test_support GTest::gtest_main)
endif()
