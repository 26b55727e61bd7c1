# The line file channel and the folder conversion run.
target_sources(razidediz_conversion PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LineFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReadabilityCheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConvertFolder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NameFilter.cpp
)
