# The project's libraries, their layers, and what each may see.
#
# pricklet_expose_headers() gives every library of src/ an include folder of
# its own in the build tree, build/*/include/<library>/, holding links to its
# own headers only (by their paths under src/); a library's users see it
# through that folder, so a header reaches a source file only through the
# links of its library: an include of a library it does not link does not
# compile.
#
# pricklet_write_library_graph() writes ${PROJECT_BINARY_DIR}/library_graph.txt
# for tools/cmake/check_layers.cmake, one fact a line:
#   library <name> <runtime|gameplay> <row>   (row: the declared order below, or "none")
#   link <name> <dependency>
#   include <name> <library of the header> <source file>:<header>

# The declared order of the gameplay libraries, lowest first, by their folder
# under src/: a library links and includes only libraries of a lower row, and
# the libraries of one row stand side by side and never name each other.
# "rooms/*" is every room's folder but rooms/common, so a new room needs no
# line here. src/engine, src/tween and src/adservice are the runtime, below
# every row.
set(PRICKLET_LAYER_ORDER
  "core"
  "pet"
  "voice"
  "rooms/common"
  "shell rooms/* minigame ads"
  "scenes")

function(_pricklet_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _pricklet_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The project's static libraries under src/.
function(_pricklet_libraries out)
  _pricklet_targets(${PROJECT_SOURCE_DIR}/src targets)
  set(libs "")
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "STATIC_LIBRARY" AND t MATCHES "^pricklet_")
      list(APPEND libs ${t})
    endif()
  endforeach()
  set(${out} ${libs} PARENT_SCOPE)
endfunction()

# A library's folder under src/.
function(_pricklet_folder lib out)
  get_target_property(dir ${lib} SOURCE_DIR)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/src ${dir})
  set(${out} ${rel} PARENT_SCOPE)
endfunction()

# The headers under src/ a library owns: those in its folder and below, but
# not in the folder of another library below it (engine/render is the
# renderer's, not the engine's). Paths relative to src/.
function(_pricklet_owned_headers lib libs out)
  _pricklet_folder(${lib} mine)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/src
       ${PROJECT_SOURCE_DIR}/src/${mine}/*.h)
  set(owned "")
  foreach(h IN LISTS headers)
    set(keep TRUE)
    foreach(other IN LISTS libs)
      _pricklet_folder(${other} theirs)
      string(LENGTH "${theirs}" theirs_length)
      string(LENGTH "${mine}" mine_length)
      if(NOT other STREQUAL lib AND theirs_length GREATER mine_length AND h MATCHES "^${theirs}/")
        set(keep FALSE)
      endif()
    endforeach()
    if(keep)
      list(APPEND owned ${h})
    endif()
  endforeach()
  set(${out} ${owned} PARENT_SCOPE)
endfunction()

function(_pricklet_row folder out)
  set(row 0)
  set(found none)
  foreach(line IN LISTS PRICKLET_LAYER_ORDER)
    string(REPLACE " " ";" members "${line}")
    foreach(m IN LISTS members)
      if(m STREQUAL folder OR (m STREQUAL "rooms/*" AND folder MATCHES "^rooms/[^/]+$" AND NOT folder STREQUAL "rooms/common"))
        set(found ${row})
      endif()
    endforeach()
    math(EXPR row "${row} + 1")
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(pricklet_expose_headers)
  _pricklet_libraries(libs)
  set(root ${PROJECT_BINARY_DIR}/include)
  file(REMOVE_RECURSE ${root})
  foreach(lib IN LISTS libs)
    _pricklet_owned_headers(${lib} "${libs}" owned)
    foreach(h IN LISTS owned)
      get_filename_component(dir ${root}/${lib}/${h} DIRECTORY)
      file(MAKE_DIRECTORY ${dir})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${h} ${root}/${lib}/${h} SYMBOLIC)
    endforeach()
    file(MAKE_DIRECTORY ${root}/${lib})
    target_include_directories(${lib} PUBLIC ${root}/${lib})
  endforeach()
endfunction()

function(pricklet_write_library_graph)
  _pricklet_libraries(libs)
  # Which library each header belongs to.
  foreach(lib IN LISTS libs)
    _pricklet_owned_headers(${lib} "${libs}" owned)
    foreach(h IN LISTS owned)
      set(owner_${h} ${lib})
    endforeach()
    set(owned_${lib} ${owned})
  endforeach()

  set(lines "")
  foreach(t IN LISTS libs)
    _pricklet_folder(${t} rel)
    if(rel MATCHES "^(engine|tween|adservice)(/|$)")
      string(APPEND lines "library ${t} runtime 0\n")
    else()
      _pricklet_row(${rel} row)
      string(APPEND lines "library ${t} gameplay ${row}\n")
    endif()
    get_target_property(deps ${t} LINK_LIBRARIES)
    foreach(d IN LISTS deps)
      if(d MATCHES "^pricklet_")
        string(APPEND lines "link ${t} ${d}\n")
      endif()
    endforeach()
    # Every quoted include of its sources and headers.
    get_target_property(sources ${t} SOURCES)
    set(files "")
    foreach(s IN LISTS sources)
      list(APPEND files ${PROJECT_SOURCE_DIR}/src/${rel}/${s})
    endforeach()
    foreach(h IN LISTS owned_${t})
      list(APPEND files ${PROJECT_SOURCE_DIR}/src/${h})
    endforeach()
    foreach(f IN LISTS files)
      file(STRINGS ${f} includes REGEX "^#include \"")
      file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${f})
      foreach(i IN LISTS includes)
        string(REGEX REPLACE "^#include \"([^\"]*)\".*" "\\1" header "${i}")
        if(DEFINED owner_${header} AND NOT owner_${header} STREQUAL t)
          string(APPEND lines "include ${t} ${owner_${header}} ${shown}:${header}\n")
        endif()
      endforeach()
    endforeach()
  endforeach()
  file(WRITE ${PROJECT_BINARY_DIR}/library_graph.txt "${lines}")
endfunction()
