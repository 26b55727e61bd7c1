# razidediz_attached_target(<function> <target> <unparsed> <out>)
#
# What the razidediz_attach_* functions share. This one: no argument left
# unparsed, a target of that name, and the target an alias stands for. <out>
# is set to the real target; a failure stops the configuration with a message
# naming <function> and the target.
include_guard(GLOBAL)

function(razidediz_attached_target function target unparsed out)
  if(unparsed)
    message(FATAL_ERROR "${function}: unknown arguments '${unparsed}' for '${target}'")
  endif()
  if(NOT TARGET "${target}")
    message(FATAL_ERROR "${function}: no target named '${target}'")
  endif()
  get_target_property(aliased "${target}" ALIASED_TARGET)
  if(aliased)
    set(target "${aliased}")
  endif()
  set(${out} "${target}" PARENT_SCOPE)
endfunction()

# razidediz_version_parts(<function> <out>)
#
# The top-level project's version, whichever directory calls: <out> is set to
# the list major;minor;patch;tweak, a missing part counting as 0. A part that
# is no number from 0 to 65535 (the width of a Windows version part) stops the
# configuration with a message naming <function>.
function(razidediz_version_parts function out)
  set(parts)
  foreach(part MAJOR MINOR PATCH TWEAK)
    set(value "${CMAKE_PROJECT_VERSION_${part}}")
    if(value STREQUAL "")
      set(value 0)
    endif()
    if(NOT value MATCHES "^[0-9]+$" OR value GREATER 65535)
      message(FATAL_ERROR "${function}: version part ${part} '${value}' of '${CMAKE_PROJECT_VERSION}' is not a number from 0 to 65535")
    endif()
    list(APPEND parts "${value}")
  endforeach()
  set(${out} "${parts}" PARENT_SCOPE)
endfunction()
