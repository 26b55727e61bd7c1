# The program file's version record. The test program carries the record
# itself (razidediz_attach_version) and checks it against the project's
# version numbers, which it is given here rather than holding a copy.
razidediz_add_test(razidediz_version_record_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/VersionRecordTest.cpp
  LIBS razidediz_platform)
target_compile_definitions(razidediz_version_record_tests PRIVATE
  RAZIDEDIZ_VERSION_MAJOR=${CMAKE_PROJECT_VERSION_MAJOR}
  RAZIDEDIZ_VERSION_MINOR=${CMAKE_PROJECT_VERSION_MINOR}
  RAZIDEDIZ_VERSION_PATCH=${CMAKE_PROJECT_VERSION_PATCH}
  RAZIDEDIZ_VERSION_TWEAK=${CMAKE_PROJECT_VERSION_TWEAK})
razidediz_attach_version(razidediz_version_record_tests)

# Standard tools see the same record: readelf lists the note with its words
# (signature, layout 1.0, then the file version words) in the file's order.
if(CMAKE_READELF)
  add_test(NAME VersionRecordTest.ReadelfShowsTheVersionNote
    COMMAND ${CMAKE_READELF} -n $<TARGET_FILE:razidediz_version_record_tests>)
  set_tests_properties(VersionRecordTest.ReadelfShowsTheVersionNote PROPERTIES
    PASS_REGULAR_EXPRESSION "Razidediz +0x00000010[^\n]*\n +description data: bd 04 ef fe 00 00 01 00 ")
else()
  message(WARNING "readelf not found: the test that the version note is visible to it is left out")
endif()
