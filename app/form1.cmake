# Main window, start-up and the program executable.
target_sources(razidediz_app PRIVATE
  StartUp.cpp
  SystemMessageBox.cpp
  TProgressBar.cpp
  Unit1.cpp
)

add_executable(razidediz Project1.cpp)
target_link_libraries(razidediz PRIVATE razidediz_app)
if(COMMAND razidediz_attach_version)
  razidediz_attach_version(razidediz)
endif()
