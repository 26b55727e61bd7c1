# The program file's own version record (written by cmake/Version.cmake).
target_sources(razidediz_platform PRIVATE VersionRecord${RAZIDEDIZ_OS}.cpp)
