# Our own code builds with warnings as errors; library headers come in as system headers
# (imported targets), so their warnings stay out of the way.
function(forcerun_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Wunused -Woverloaded-virtual
    -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough -Werror)
endfunction()

# Types register themselves from their own source files (static registrars), so libraries
# that hold such types are linked whole: nothing refers to a component that only data names.
function(forcerun_link_whole target)
  # A library takes part in a link with one feature only, and a whole archive named twice
  # defines everything twice. So every library of the closure (game modules bring the engine)
  # is linked whole, and one that another listed library already brings is not named again.
  set(closure "")
  set(brought "")
  set(pending ${ARGN})
  while(pending)
    list(POP_FRONT pending lib)
    if(NOT TARGET ${lib} OR lib IN_LIST closure)
      continue()
    endif()
    list(APPEND closure ${lib})
    get_target_property(deps ${lib} LINK_LIBRARIES)
    foreach(dep IN LISTS deps)
      if(TARGET ${dep} AND dep MATCHES "^forcerun_")
        list(APPEND brought ${dep})
        list(APPEND pending ${dep})
      endif()
    endforeach()
  endwhile()
  foreach(lib IN LISTS ARGN)
    if(NOT lib IN_LIST brought)
      target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
    endif()
  endforeach()
  foreach(lib IN LISTS closure)
    set_property(TARGET ${target} PROPERTY LINK_LIBRARY_OVERRIDE_${lib} WHOLE_ARCHIVE)
  endforeach()
endfunction()
