# Cross-builds for 64-bit Windows with Debian's mingw-w64 (the posix-thread
# compilers, whose C++ library has std::thread and std::mutex), and runs the
# built programs through Wine, so that ctest runs the tests for that system.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(RAZIDEDIZ_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${RAZIDEDIZ_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${RAZIDEDIZ_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${RAZIDEDIZ_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${RAZIDEDIZ_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The programs carry their C++ and thread runtime, so they start from any
# folder, under Wine as on a contester's machine, with no DLL beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(RAZIDEDIZ_WINE NAMES wine wine64)
if(RAZIDEDIZ_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${RAZIDEDIZ_WINE})
endif()
