# Black-box tests of razidediz-convert: they run the built program on
# temporary folders.
if(TARGET razidediz-convert)
  razidediz_add_test(razidediz_convert_tool_test
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/ConvertToolTest.cpp
      ${CMAKE_CURRENT_LIST_DIR}/ToolProcess.cpp
    LIBS razidediz_file_test_support GTest::gtest_main)
  target_compile_definitions(razidediz_convert_tool_test PRIVATE
    RAZIDEDIZ_CONVERT="$<TARGET_FILE:razidediz-convert>")
  add_dependencies(razidediz_convert_tool_test razidediz-convert)
endif()
