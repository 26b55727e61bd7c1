# Requests to stop: real signals, each case in a child process of its own.
razidediz_add_test(razidediz_interruption_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/InterruptionTest.cpp
  LIBS razidediz_platform GTest::gtest_main)
