# The read-only analysis behind the command-line report, checked against the
# run's actual results.
razidediz_add_test(razidediz_log_analysis_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/LogAnalysisTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NameFilterTest.cpp
  LIBS razidediz_conversion razidediz_file_test_support GTest::gtest_main)
