# File channel calls, attributes and replacement, behind platform/FileApi.h.
target_sources(razidediz_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FileApi.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileApi${RAZIDEDIZ_OS}.cpp
)
