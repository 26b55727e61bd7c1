# The folder selection window and its drive chooser, folder list and file list.
if(TARGET razidediz_app)
  razidediz_add_test(razidediz_form2_tests
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/Form2TestMain.cpp
      ${CMAKE_CURRENT_LIST_DIR}/Form2Fixture.cpp
      ${CMAKE_CURRENT_LIST_DIR}/Unit2Test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/Unit2DrivesTest.cpp
    LIBS razidediz_app razidediz_file_test_support Qt6::Test)

  # Shows the window on a display and saves a picture of it
  # (scripts/screenshot-form2.sh).
  add_executable(razidediz_form2_screenshot ${CMAKE_CURRENT_LIST_DIR}/Form2Screenshot.cpp)
  target_link_libraries(razidediz_form2_screenshot PRIVATE razidediz_app)
endif()
