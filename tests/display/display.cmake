# Display texts: path shortening, the error display's full stop and the
# version text. The test program carries the version record itself, so the
# version text it reads is that of a real built program file.
razidediz_add_test(razidediz_display_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ShortenPathTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ErrorTextTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VersionTextTest.cpp
  LIBS razidediz_display GTest::gtest_main)
target_compile_definitions(razidediz_display_tests PRIVATE
  RAZIDEDIZ_VERSION_MAJOR=${CMAKE_PROJECT_VERSION_MAJOR}
  RAZIDEDIZ_VERSION_MINOR=${CMAKE_PROJECT_VERSION_MINOR}
  RAZIDEDIZ_VERSION_PATCH=${CMAKE_PROJECT_VERSION_PATCH})
razidediz_attach_version(razidediz_display_tests)
