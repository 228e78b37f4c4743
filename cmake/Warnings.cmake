# Our own code builds with these warnings; library headers come in as system headers (imported
# targets), so their warnings stay out of the way. Warnings are errors in the presets and CI;
# a plain build leaves them warnings, so a newer compiler's new diagnostics never stop it.
option(FORCERUN_WERROR "Treat warnings in our own code as errors" OFF)

function(forcerun_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Wunused -Woverloaded-virtual
    -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough)
  if(FORCERUN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # The fuzz build (clang): `&` on bools is how hot geometry tests avoid branching.
    target_compile_options(${target} PRIVATE -Wno-bitwise-instead-of-logical)
  endif()
endfunction()

# Types register themselves from their own source files (static registrars), so libraries
# that hold such types are linked whole: nothing refers to a component that only data names.
function(forcerun_link_whole target)
  foreach(lib IN LISTS ARGN)
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
    # A game module brings the engine along as a plain dependency too; whole it stays.
    set_property(TARGET ${target} PROPERTY LINK_LIBRARY_OVERRIDE_${lib} WHOLE_ARCHIVE)
  endforeach()
endfunction()
