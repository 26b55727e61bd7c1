razidediz_add_test(razidediz_conversion_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/IoErrorTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/InterruptedTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LineFileTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ConversionModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ConvertFolderTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ConvertFolderSafetyTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ConvertFolderFaultTest.cpp
  LIBS razidediz_conversion razidediz_file_test_support GTest::gtest_main)
