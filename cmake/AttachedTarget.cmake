# razidediz_attached_target(<function> <target> <unparsed> <out>)
#
# What the razidediz_attach_* functions share: no argument left unparsed, a
# target of that name, and the target an alias stands for. <out> is set to the
# real target; a failure stops the configuration with a message naming
# <function> and the target.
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
