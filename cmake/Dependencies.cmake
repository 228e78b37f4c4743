# Every library comes from Debian's packages (scripts/install-deps); nothing is downloaded.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(spdlog REQUIRED)
find_package(fmt REQUIRED)
find_package(SDL2 REQUIRED)
pkg_check_modules(GLM REQUIRED IMPORTED_TARGET glm)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)

if(FORCERUN_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(FORCERUN_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()

# CGAL is a reference for the fracture geometry's tests and benchmarks only; the game never links it.
if(FORCERUN_BUILD_TESTS OR FORCERUN_BUILD_BENCH)
  # Its notice about debug builds concerns CGAL's speed, which only the release benchmark measures.
  set(CGAL_DO_NOT_WARN_ABOUT_CMAKE_BUILD_TYPE TRUE)
  find_package(CGAL 5 REQUIRED)
endif()
