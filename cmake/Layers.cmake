# razidediz_keep_layer(<target> USES <folder>...)
# Before <target> builds, checks that the sources of its folder include
# headers of its own folder and of the folders it USES only (the layers in
# docs/ARCHITECTURE.md). Every folder shares one include root, so linking
# alone cannot refuse a header that reaches past a layer; this does.
function(razidediz_keep_layer target)
  cmake_parse_arguments(L "" "" "USES" ${ARGN})
  get_filename_component(folder "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
  file(GLOB sources CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/*.h" "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  list(JOIN L_USES "|" uses)
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${target}.layer")
  add_custom_command(OUTPUT "${stamp}"
    COMMAND "${CMAKE_COMMAND}" "-DDIR=${CMAKE_CURRENT_SOURCE_DIR}" "-DUSES=${folder}|${uses}"
            "-DSTAMP=${stamp}" -P "${PROJECT_SOURCE_DIR}/cmake/CheckLayer.cmake"
    DEPENDS ${sources} "${PROJECT_SOURCE_DIR}/cmake/CheckLayer.cmake"
    COMMENT "Checking the includes of ${folder}/"
    VERBATIM)
  add_custom_target(${target}_layer DEPENDS "${stamp}")
  add_dependencies(${target} ${target}_layer)
endfunction()
