# The main window, start-up and the application object. The test program
# carries the version record, so the version label shows a real version.
if(TARGET razidediz_app)
  razidediz_add_test(razidediz_form1_tests
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/Form1TestMain.cpp
      ${CMAKE_CURRENT_LIST_DIR}/ProgramFixture.cpp
      ${CMAKE_CURRENT_LIST_DIR}/ApplicationTest.cpp
      ${CMAKE_CURRENT_LIST_DIR}/TProgressBarTest.cpp
      ${CMAKE_CURRENT_LIST_DIR}/Unit1Test.cpp
    LIBS razidediz_app Qt6::Test)
  if(COMMAND razidediz_attach_version)
    razidediz_attach_version(razidediz_form1_tests)
  endif()
endif()
