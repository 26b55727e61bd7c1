# razidediz-bench-convert: the engine on one folder with no windows, for
# bench/run.sh. Built with everything else so that it cannot fall behind the
# engine's interface.
add_executable(razidediz-bench-convert ${CMAKE_CURRENT_LIST_DIR}/ConvertBench.cpp)
target_link_libraries(razidediz-bench-convert PRIVATE razidediz_config razidediz_conversion)
