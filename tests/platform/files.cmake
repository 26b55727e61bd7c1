# Test support for everything that works on files: temporary folders and a
# fault-injecting file backend (linked by the conversion tests too).
add_library(razidediz_file_test_support STATIC
  ${CMAKE_CURRENT_LIST_DIR}/FileTestFolder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileApiFaults.cpp
)
target_link_libraries(razidediz_file_test_support PUBLIC razidediz_config razidediz_platform)

razidediz_add_test(razidediz_platform_files_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/FileErrorStatusTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FileApiPosixTest.cpp
  LIBS razidediz_file_test_support GTest::gtest_main)
