# The browser build (CMake run through emcmake, EMSCRIPTEN set): finds the
# libraries in the prefix tools/web/deps.sh builds from Debian's sources, and
# links the program as pricklet.js + pricklet.wasm + pricklet.data (the
# assets) beside the page of web/, in PRICKLET_WEB_SITE.
#
# Included from the top-level CMakeLists.txt before anything is looked for.

# No tests, benchmarks or tools in the browser: they run on the desktop build.
set(PRICKLET_TESTS OFF CACHE BOOL "Build the tests" FORCE)
set(PRICKLET_BENCH OFF CACHE BOOL "Build the benchmarks" FORCE)
set(PRICKLET_SANITIZE OFF CACHE BOOL "Build with AddressSanitizer and UndefinedBehaviorSanitizer" FORCE)
set(PRICKLET_WEB_SITE "${PROJECT_SOURCE_DIR}/build/web" CACHE PATH "Where the browser build's page and files go")

# The libraries: deps.sh reuses a built prefix at once and builds a missing
# one (a few minutes); PRICKLET_WEB_DEPS in the environment names the prefix.
execute_process(
  COMMAND "${PROJECT_SOURCE_DIR}/tools/web/deps.sh"
  OUTPUT_VARIABLE PRICKLET_WEB_DEPS_PREFIX OUTPUT_STRIP_TRAILING_WHITESPACE
  RESULT_VARIABLE deps_result)
if(NOT deps_result EQUAL 0)
  message(FATAL_ERROR "tools/web/deps.sh could not build the browser build's libraries")
endif()
message(STATUS "Browser libraries: ${PRICKLET_WEB_DEPS_PREFIX}")
list(APPEND CMAKE_FIND_ROOT_PATH "${PRICKLET_WEB_DEPS_PREFIX}")
list(APPEND CMAKE_PREFIX_PATH "${PRICKLET_WEB_DEPS_PREFIX}")
# Only the prefix's .pc files: the host's would hand the desktop's libraries
# to the browser build.
set(ENV{PKG_CONFIG_LIBDIR} "${PRICKLET_WEB_DEPS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Debian's emcc runs its JavaScript tools with the system's node modules,
# which another node first on PATH does not see; the link needs them.
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)

# The browser keeps C++ exceptions as the desktop has them (the code throws
# and catches); the frozen system libraries of Debian's emcc hold the
# exception-enabled C++ runtime. fmt is header-only there, for the shortest
# float text the old C++ library lacks.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
add_compile_definitions(FMT_HEADER_ONLY)
include_directories(SYSTEM "${PRICKLET_WEB_DEPS_PREFIX}/include")

set(PRICKLET_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)

# The program: a script and a wasm beside the page, the assets packed into
# pricklet.data at /assets, found through $PRICKLET_ASSETS (set by web/pre.js).
function(pricklet_web_program target)
  set_target_properties(${target} PROPERTIES
    SUFFIX ".js"
    RUNTIME_OUTPUT_DIRECTORY "${PRICKLET_WEB_SITE}")
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=64MB
    -sMIN_WEBGL_VERSION=2
    -sMAX_WEBGL_VERSION=2
    -sFORCE_FILESYSTEM=1
    -sEXIT_RUNTIME=1
    "-sEXPORTED_RUNTIME_METHODS=[\"FS\",\"ENV\",\"addRunDependency\",\"removeRunDependency\"]"
    # SDL's browser audio calls these from its JavaScript (web/library.js).
    "SHELL:--js-library ${PROJECT_SOURCE_DIR}/web/library.js"
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[\"pricklet_sdl_audio_helpers\"]"
    -lidbfs.js
    "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/pre.js"
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
    # The game's font where the desktop finds it (fonts-dejavu-core).
    "SHELL:--preload-file ${PRICKLET_WEB_FONT}@${PRICKLET_WEB_FONT}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${PROJECT_SOURCE_DIR}/web/pre.js"
                                                          "${PROJECT_SOURCE_DIR}/web/library.js")
  # A change to an asset links the package anew.
  file(GLOB_RECURSE assets CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/assets/*")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${assets})

  # The page and its icons beside the program.
  file(GLOB page CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/web/*.html" "${PROJECT_SOURCE_DIR}/web/*.css"
                                   "${PROJECT_SOURCE_DIR}/web/*.js" "${PROJECT_SOURCE_DIR}/web/*.webmanifest")
  list(FILTER page EXCLUDE REGEX "/(pre|library)\\.js$")
  set(copied "")
  foreach(f IN LISTS page)
    get_filename_component(name "${f}" NAME)
    add_custom_command(OUTPUT "${PRICKLET_WEB_SITE}/${name}" COMMAND ${CMAKE_COMMAND} -E copy "${f}" "${PRICKLET_WEB_SITE}/${name}"
                       DEPENDS "${f}" VERBATIM)
    list(APPEND copied "${PRICKLET_WEB_SITE}/${name}")
  endforeach()
  foreach(icon pricklet.svg pricklet-64.png pricklet-128.png pricklet-192.png pricklet-256.png pricklet-512.png)
    add_custom_command(OUTPUT "${PRICKLET_WEB_SITE}/icons/${icon}"
                       COMMAND ${CMAKE_COMMAND} -E copy "${PROJECT_SOURCE_DIR}/assets/icons/${icon}"
                               "${PRICKLET_WEB_SITE}/icons/${icon}"
                       DEPENDS "${PROJECT_SOURCE_DIR}/assets/icons/${icon}" VERBATIM)
    list(APPEND copied "${PRICKLET_WEB_SITE}/icons/${icon}")
  endforeach()
  add_custom_target(pricklet_web_page ALL DEPENDS ${copied})
  add_dependencies(${target} pricklet_web_page)

  # The offline worker, written last from the site's files as they are
  # (every build, since any file may have changed; rewritten only then).
  add_custom_target(pricklet_web_offline ALL
    COMMAND ${CMAKE_COMMAND} -DSITE=${PRICKLET_WEB_SITE} -DTEMPLATE=${PROJECT_SOURCE_DIR}/web/sw.js.in
            -P ${PROJECT_SOURCE_DIR}/tools/web/offline.cmake
    COMMENT "Writing the offline worker" VERBATIM)
  add_dependencies(pricklet_web_offline ${target})
endfunction()
