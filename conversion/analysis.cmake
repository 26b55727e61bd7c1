# Read-only analysis of a file by the run's line model, for the command-line
# report and check mode.
target_sources(razidediz_conversion PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LogAnalysis.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LogAnalysis.h
)
