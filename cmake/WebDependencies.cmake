# The browser build (emscripten): the same targets the desktop build gets from Debian's packages
# (cmake/Dependencies.cmake), made from the web dependency cache that scripts/build-web-deps fills,
# and from emscripten's own sysroot for GL (WebGL 2) and OpenAL (Web Audio). Nothing outside the
# cache and the sysroot is searched, so no desktop header or library can slip into the build.
set(FORCERUN_WEB_DEPS "$ENV{FORCERUN_WEB_DEPS}" CACHE PATH "The web dependency cache (scripts/build-web-deps)")
if(NOT FORCERUN_WEB_DEPS)
  set(FORCERUN_WEB_DEPS "$ENV{HOME}/.cache/forcerun/web-deps" CACHE PATH "" FORCE)
endif()

if(FORCERUN_BUILD_TESTS OR FORCERUN_BUILD_BENCH OR FORCERUN_BUILD_FUZZ)
  message(FATAL_ERROR "the browser build is the game alone: use the web preset (tests, benchmarks and fuzzing OFF)")
endif()

# The one complete prefix of a package in the cache (build-web-deps keeps one version of each).
function(forcerun_web_prefix out name)
  file(GLOB candidates LIST_DIRECTORIES true "${FORCERUN_WEB_DEPS}/${name}-*")
  set(found "")
  foreach(dir IN LISTS candidates)
    if(EXISTS "${dir}/.complete")
      list(APPEND found "${dir}")
    endif()
  endforeach()
  list(LENGTH found count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "${name}: ${count} complete builds in ${FORCERUN_WEB_DEPS} (run scripts/build-web-deps)")
  endif()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

forcerun_web_prefix(WEB_SDL2 libsdl2)
forcerun_web_prefix(WEB_BULLET bullet)
forcerun_web_prefix(WEB_FREETYPE freetype)
forcerun_web_prefix(WEB_HEADERS headers)
message(STATUS "web dependencies: ${WEB_SDL2} ${WEB_BULLET} ${WEB_FREETYPE} ${WEB_HEADERS}")

function(forcerun_web_library target)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS;DEFINES;OPTIONS" ${ARGN})
  add_library(${target} INTERFACE IMPORTED)
  foreach(dir IN LISTS ARG_INCLUDES)
    if(NOT IS_DIRECTORY "${dir}")
      message(FATAL_ERROR "${target}: ${dir} is missing (run scripts/build-web-deps)")
    endif()
  endforeach()
  foreach(lib IN LISTS ARG_LIBS)
    if(NOT EXISTS "${lib}")
      message(FATAL_ERROR "${target}: ${lib} is missing (run scripts/build-web-deps)")
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDES}"
    INTERFACE_LINK_LIBRARIES "${ARG_LIBS}"
    INTERFACE_COMPILE_DEFINITIONS "${ARG_DEFINES}"
    INTERFACE_LINK_OPTIONS "${ARG_OPTIONS}")
endfunction()

# Header-only: Debian's spdlog uses fmt from outside; both are compiled into the game.
forcerun_web_library(fmt::fmt INCLUDES "${WEB_HEADERS}/include" DEFINES FMT_HEADER_ONLY=1)
forcerun_web_library(spdlog::spdlog INCLUDES "${WEB_HEADERS}/include" DEFINES SPDLOG_HEADER_ONLY=1 FMT_HEADER_ONLY=1)
forcerun_web_library(nlohmann_json::nlohmann_json INCLUDES "${WEB_HEADERS}/include")
forcerun_web_library(PkgConfig::GLM INCLUDES "${WEB_HEADERS}/include")
forcerun_web_library(PkgConfig::STB INCLUDES "${WEB_HEADERS}/include/stb" LIBS "${WEB_HEADERS}/lib/libstb.a")
forcerun_web_library(SDL2::SDL2 INCLUDES "${WEB_SDL2}/include/SDL2" LIBS "${WEB_SDL2}/lib/libSDL2.a")
forcerun_web_library(PkgConfig::BULLET INCLUDES "${WEB_BULLET}/include/bullet"
  LIBS "${WEB_BULLET}/lib/libBulletDynamics.a" "${WEB_BULLET}/lib/libBulletCollision.a" "${WEB_BULLET}/lib/libLinearMath.a")
forcerun_web_library(PkgConfig::FREETYPE INCLUDES "${WEB_FREETYPE}/include/freetype2"
  LIBS "${WEB_FREETYPE}/lib/libfreetype.a")
# emscripten's OpenAL, on Web Audio.
forcerun_web_library(PkgConfig::OPENAL OPTIONS "-lopenal")
# The game runs on one thread (the engine's mutexes stay for the desktop's loggers): no pthreads,
# so the page needs no shared memory and no cross-origin isolation.
forcerun_web_library(Threads::Threads)

# Every translation unit: exceptions are how bad data files are reported and caught, and
# emscripten leaves catching off unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Libraries that register their types are linked whole (cmake/Warnings.cmake); CMake knows how for
# the desktop's linkers, and wasm-ld takes the same flags.
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

# Standard headers that emscripten's libc++ of this release lacks (cmake/web-compat). Its
# coroutine library is std::experimental's under the C++20 names, which the compiler notes at
# every coroutine: a note about the library's age, not about our code.
include_directories(SYSTEM "${CMAKE_CURRENT_LIST_DIR}/web-compat")
add_compile_options(-Wno-deprecated-experimental-coroutine)
