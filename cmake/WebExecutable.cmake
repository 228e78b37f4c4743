# How the browser build links the game: forcerun.html / .js / .wasm, with the designer data and the
# font packed into forcerun.data, which the page loads into the virtual file system before main.

# The fonts' assets name the font by its Debian path; packed at the same path, they read it unchanged.
set(FORCERUN_WEB_FONT "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf" CACHE FILEPATH
  "The font packed into the browser build (fonts-ipafont-gothic)")
# The page around the game (web/: full-screen canvas, WebGL 2 check); emscripten's plain one without it.
set(FORCERUN_WEB_SHELL "${PROJECT_SOURCE_DIR}/web/shell.html" CACHE FILEPATH "The HTML page around the game")

function(forcerun_web_executable target)
  if(NOT EXISTS "${FORCERUN_WEB_FONT}")
    message(FATAL_ERROR "${FORCERUN_WEB_FONT} is missing (scripts/install-deps installs fonts-ipafont-gothic)")
  endif()
  set_target_properties(${target} PROPERTIES SUFFIX ".html")
  target_link_options(${target} PRIVATE
    # WebGL 2 only: the renderer's GLSL ES 3.00 shaders need it; the page says so when it is missing.
    "SHELL:-s MIN_WEBGL_VERSION=2" "SHELL:-s MAX_WEBGL_VERSION=2"
    # The page starts small and the heap grows with the stage (shards, particles, glyph atlases).
    "SHELL:-s ALLOW_MEMORY_GROWTH=1" "SHELL:-s INITIAL_MEMORY=64MB"
    # The page's animation frames run the game after main returns.
    "SHELL:-s EXIT_RUNTIME=0"
    # Debian's emscripten 3.1.6 breaks in its HTML minifier (it hands htmlmin a nested argument
    # list); the page is small, and web/ keeps it readable anyway.
    "SHELL:-s MINIFY_HTML=0"
    # The save folder lives in the browser's persistent storage (IndexedDB).
    "-lidbfs.js"
    "SHELL:--preload-file ${FORCERUN_SOURCE_ASSETS_DIR}@${FORCERUN_WEB_ASSETS_DIR}"
    "SHELL:--preload-file ${FORCERUN_WEB_FONT}@${FORCERUN_WEB_FONT}")
  if(EXISTS "${FORCERUN_WEB_SHELL}")
    target_link_options(${target} PRIVATE "SHELL:--shell-file ${FORCERUN_WEB_SHELL}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${FORCERUN_WEB_SHELL}")
  endif()
  # The installable offline game: the manifest, the icons and a service worker whose cache is the
  # build's files by their hashes, written beside the game after every link.
  find_program(FORCERUN_NODE node REQUIRED)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${FORCERUN_NODE}" "${PROJECT_SOURCE_DIR}/web/make-service-worker.mjs" "$<TARGET_FILE_DIR:${target}>"
    VERBATIM)
  file(GLOB web_files CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/web/*" "${PROJECT_SOURCE_DIR}/web/icons/*")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${web_files})
  # A change of the packed data relinks, so forcerun.data never lags behind assets/.
  file(GLOB_RECURSE packed CONFIGURE_DEPENDS "${FORCERUN_SOURCE_ASSETS_DIR}/*")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${packed})
endfunction()
