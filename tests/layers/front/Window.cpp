// A front end's file for the layers' include check (tests/CMakeLists.txt):
// its own folder and gui/ are its to include, the run is not.
#include "front/Window.h"
#include "gui/MainWindow.h"
  #  include "conversion/ConvertFolder.h"
#include <string>
