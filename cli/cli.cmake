# razidediz-convert: a second shell over the conversion engine and the folder
# listing of the windows; it adds no conversion logic.

# Whether standard error is a terminal, for the progress bar: an operating
# system service, so it lives in platform/ with one file per system.
add_library(razidediz_platform_terminal STATIC
  ${PROJECT_SOURCE_DIR}/platform/Terminal${RAZIDEDIZ_OS}.cpp
)
target_link_libraries(razidediz_platform_terminal PUBLIC razidediz_config)

add_executable(razidediz-convert
  Main.cpp
  CommandLine.cpp
  ConvertTool.cpp
  FolderRun.cpp
  ProgressBar.cpp
  ReportText.cpp
)
target_link_libraries(razidediz-convert PRIVATE
  razidediz_config
  razidediz_conversion
  razidediz_display
  razidediz_platform_folders
  razidediz_platform_terminal
  Qt6::Core
)
set_target_properties(razidediz-convert PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/cli)
if(COMMAND razidediz_attach_version)
  razidediz_attach_version(razidediz-convert)
endif()
