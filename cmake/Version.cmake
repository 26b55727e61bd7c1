# razidediz_attach_version(<target> [DESCRIPTION <text>] [FILE_NAME <name>])
#
# Attaches the program's version record to <target> (an executable or a shared
# library), so that standard tools and the program itself (GetVersionText) can
# read its fixed file version.
# On Windows the record also carries the texts that Explorer's Details page
# shows: DESCRIPTION is the file's description ("FileDescription"; the
# product's name when left out), FILE_NAME the name the file is shipped under
# ("OriginalFilename", and without its extension "InternalName"; the target's
# own output name when left out). Company, copyright and product version are
# the product's and the same for every program file. The numbers come from the top-level project()
# call alone: major.minor.patch.tweak, a missing one counting as 0, each at most
# 65535. The record holds the two 32-bit words of a fixed file version:
#   file version MS = major << 16 | minor,  file version LS = patch << 16 | tweak.
#
# On ELF systems the record is a note in an allocated SHT_NOTE section (so it
# also lies in a PT_NOTE segment and survives strip, --gc-sections and LTO):
#   owner "Razidediz", type 1, descriptor of four 32-bit words in the target's
#   byte order: 0xFEEF04BD (signature, also telling the byte order),
#   0x00010000 (layout version), file version MS, file version LS.
# `readelf -n <file>` shows it. platform/VersionRecordPosix.cpp reads the same
# layout; change both together.
# On Windows it is the usual VERSIONINFO resource.
#
# Calling it twice for one target, or for an alias, attaches one record.
# Failures (no such target, wrong kind of target, a version number out of
# range) stop the configuration with a message naming the target.

include(${CMAKE_CURRENT_LIST_DIR}/AttachedTarget.cmake)

set(RAZIDEDIZ_VERSION_TEMPLATE_DIR "${CMAKE_CURRENT_LIST_DIR}" CACHE INTERNAL "")

set(RAZIDEDIZ_PRODUCT_NAME "Razidediz" CACHE INTERNAL "")
set(RAZIDEDIZ_COMPANY_NAME "The Razidediz developers" CACHE INTERNAL "")
set(RAZIDEDIZ_COPYRIGHT "Copyright (C) 2026 The Razidediz developers" CACHE INTERNAL "")

# A text for a quoted string of a resource script: quotes doubled, and no
# line break or backslash, which the script would read as its own syntax.
function(razidediz_rc_string out text)
  foreach(bad "\\" "\n" "\r")
    string(FIND "${text}" "${bad}" at)
    if(at GREATER -1)
      message(FATAL_ERROR "razidediz_attach_version: '${text}' holds a line break or a backslash, which a version text cannot carry")
    endif()
  endforeach()
  string(REPLACE "\"" "\"\"" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(razidediz_attach_version target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DESCRIPTION;FILE_NAME" "")
  razidediz_attached_target(razidediz_attach_version "${target}" "${arg_UNPARSED_ARGUMENTS}" target)
  get_target_property(imported "${target}" IMPORTED)
  if(imported)
    message(FATAL_ERROR "razidediz_attach_version: '${target}' is imported; only targets built here can carry the record")
  endif()
  get_target_property(type "${target}" TYPE)
  if(NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
    message(FATAL_ERROR "razidediz_attach_version: '${target}' is a ${type}; the record belongs in a program file (executable or shared library)")
  endif()
  get_target_property(done "${target}" RAZIDEDIZ_VERSION_ATTACHED)
  if(done)
    return()
  endif()

  razidediz_version_parts(razidediz_attach_version parts)
  list(GET parts 0 RAZIDEDIZ_V_MAJOR)
  list(GET parts 1 RAZIDEDIZ_V_MINOR)
  list(GET parts 2 RAZIDEDIZ_V_PATCH)
  list(GET parts 3 RAZIDEDIZ_V_TWEAK)
  math(EXPR RAZIDEDIZ_V_MS "(${RAZIDEDIZ_V_MAJOR} << 16) | ${RAZIDEDIZ_V_MINOR}" OUTPUT_FORMAT HEXADECIMAL)
  math(EXPR RAZIDEDIZ_V_LS "(${RAZIDEDIZ_V_PATCH} << 16) | ${RAZIDEDIZ_V_TWEAK}" OUTPUT_FORMAT HEXADECIMAL)

  # One generated file per target: the texts differ from program to program.
  set(out_dir "${CMAKE_BINARY_DIR}/razidediz_version/${target}")
  if(WIN32)
    # The usual version resource, compiled by the RC compiler that CMake
    # enables for Windows toolchains.
    set(description "${arg_DESCRIPTION}")
    if(description STREQUAL "")
      set(description "${RAZIDEDIZ_PRODUCT_NAME}")
    endif()
    set(file_name "${arg_FILE_NAME}")
    if(file_name STREQUAL "")
      get_target_property(output_name "${target}" OUTPUT_NAME)
      if(NOT output_name)
        set(output_name "${target}")
      endif()
      if(type STREQUAL "EXECUTABLE")
        set(file_name "${output_name}${CMAKE_EXECUTABLE_SUFFIX}")
      else()
        set(file_name "${CMAKE_SHARED_LIBRARY_PREFIX}${output_name}${CMAKE_SHARED_LIBRARY_SUFFIX}")
      endif()
    endif()
    get_filename_component(internal_name "${file_name}" NAME_WLE)
    if(type STREQUAL "EXECUTABLE")
      set(RAZIDEDIZ_V_FILETYPE VFT_APP)
    else()
      set(RAZIDEDIZ_V_FILETYPE VFT_DLL)
    endif()
    razidediz_rc_string(RAZIDEDIZ_V_DESCRIPTION "${description}")
    razidediz_rc_string(RAZIDEDIZ_V_ORIGINAL_FILENAME "${file_name}")
    razidediz_rc_string(RAZIDEDIZ_V_INTERNAL_NAME "${internal_name}")
    razidediz_rc_string(RAZIDEDIZ_V_PRODUCT_NAME "${RAZIDEDIZ_PRODUCT_NAME}")
    razidediz_rc_string(RAZIDEDIZ_V_COMPANY_NAME "${RAZIDEDIZ_COMPANY_NAME}")
    razidediz_rc_string(RAZIDEDIZ_V_COPYRIGHT "${RAZIDEDIZ_COPYRIGHT}")
    set(source "${out_dir}/VersionResource.rc")
    configure_file("${RAZIDEDIZ_VERSION_TEMPLATE_DIR}/VersionResource.rc.in" "${source}" @ONLY)
  elseif(APPLE)
    message(WARNING "razidediz_attach_version: no version record on this system; '${target}' will show no version number")
    return()
  else()
    set(source "${out_dir}/VersionNote.cpp")
    configure_file("${RAZIDEDIZ_VERSION_TEMPLATE_DIR}/VersionNote.cpp.in" "${source}" @ONLY)
  endif()
  target_sources("${target}" PRIVATE "${source}")
  set_target_properties("${target}" PROPERTIES RAZIDEDIZ_VERSION_ATTACHED TRUE)
endfunction()
