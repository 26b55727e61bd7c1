# The version text read from the program file's own version record.
target_sources(razidediz_display PRIVATE VersionText.cpp)
