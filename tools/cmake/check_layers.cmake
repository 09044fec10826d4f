cmake_minimum_required(VERSION 3.25)
# cmake -DGRAPH=library_graph.txt -P check_layers.cmake
#
# Fails when the libraries' links form a cycle (two libraries that name each
# other, directly or round a longer loop) or when a runtime library links a
# gameplay one: the engine knows no gameplay, and gameplay links only down.

file(STRINGS ${GRAPH} lines)
set(libs "")
foreach(line IN LISTS lines)
  string(REPLACE " " ";" fields "${line}")
  list(POP_FRONT fields name layer)
  list(APPEND libs ${name})
  set(layer_${name} ${layer})
  set(deps_${name} ${fields})
endforeach()

set(failed FALSE)
foreach(lib IN LISTS libs)
  if(layer_${lib} STREQUAL "runtime")
    foreach(d IN LISTS deps_${lib})
      if(DEFINED layer_${d} AND layer_${d} STREQUAL "gameplay")
        message(SEND_ERROR "the runtime library ${lib} links the gameplay library ${d}")
        set(failed TRUE)
      endif()
    endforeach()
  endif()
endforeach()

# Peel off, round after round, the libraries whose dependencies are all
# peeled already; what is left when a round peels nothing lies on a cycle or
# depends on one.
set(left ${libs})
while(left)
  set(kept "")
  foreach(lib IN LISTS left)
    set(ready TRUE)
    foreach(d IN LISTS deps_${lib})
      if(d IN_LIST left)
        set(ready FALSE)
      endif()
    endforeach()
    if(NOT ready)
      list(APPEND kept ${lib})
    endif()
  endforeach()
  if(kept STREQUAL left)
    string(REPLACE ";" ", " shown "${left}")
    message(SEND_ERROR "the libraries link in a cycle, or on one: ${shown}")
    set(failed TRUE)
    break()
  endif()
  set(left ${kept})
endwhile()

if(failed)
  message(FATAL_ERROR "the library layers do not hold (${GRAPH})")
endif()
list(LENGTH libs count)
message(STATUS "${count} libraries, no cycle, the runtime links no gameplay")
