cmake_minimum_required(VERSION 3.25)
# cmake -DGRAPH=library_graph.txt -P check_layers.cmake
#
# Holds the libraries to their layers (the graph is written by
# tools/cmake/library_graph.cmake, which declares the order). It fails when
# - a runtime library links or includes a gameplay one: the engine knows no gameplay;
# - a gameplay library links or includes one of its own row or a higher one:
#   gameplay names only what is below it, and the libraries of a row (the
#   shell, the rooms, the mini-game, the ads) never name each other;
# - a gameplay library stands outside the declared order;
# - a library includes a header of a library it does not link, directly or
#   through what it links;
# - the links form a cycle (two libraries that name each other, directly or
#   round a longer loop).

file(STRINGS ${GRAPH} lines)
set(libs "")
set(includes "")
foreach(line IN LISTS lines)
  string(REPLACE " " ";" fields "${line}")
  list(POP_FRONT fields kind)
  if(kind STREQUAL "library")
    list(POP_FRONT fields name layer row)
    list(APPEND libs ${name})
    set(layer_${name} ${layer})
    set(row_${name} ${row})
    set(deps_${name} "")
  elseif(kind STREQUAL "link")
    list(POP_FRONT fields name dep)
    list(APPEND deps_${name} ${dep})
  elseif(kind STREQUAL "include")
    string(REPLACE ";" "," fields "${fields}")
    list(APPEND includes "${fields}")
  endif()
endforeach()

set(failed FALSE)

# Whether `from` may name `to` (link or include); `what` says how, for the message.
macro(check_edge from to what)
  if(DEFINED layer_${to})
    if(layer_${from} STREQUAL "runtime" AND layer_${to} STREQUAL "gameplay")
      message(SEND_ERROR "the runtime library ${from} ${what} the gameplay library ${to}")
      set(failed TRUE)
    elseif(layer_${from} STREQUAL "gameplay" AND layer_${to} STREQUAL "gameplay"
           AND NOT row_${from} STREQUAL "none" AND NOT row_${to} STREQUAL "none")
      if(row_${to} EQUAL row_${from})
        message(SEND_ERROR "${from} ${what} ${to}, which stands beside it")
        set(failed TRUE)
      elseif(row_${to} GREATER row_${from})
        message(SEND_ERROR "${from} ${what} ${to}, which stands above it")
        set(failed TRUE)
      endif()
    endif()
  endif()
endmacro()

foreach(lib IN LISTS libs)
  if(layer_${lib} STREQUAL "gameplay" AND row_${lib} STREQUAL "none")
    message(SEND_ERROR "the gameplay library ${lib} is not in the declared order (tools/cmake/library_graph.cmake)")
    set(failed TRUE)
  endif()
  foreach(d IN LISTS deps_${lib})
    check_edge(${lib} ${d} "links")
  endforeach()
endforeach()

# What each library reaches through its links, itself included.
foreach(lib IN LISTS libs)
  set(reach_${lib} ${lib})
  set(todo ${deps_${lib}})
  while(todo)
    list(POP_FRONT todo d)
    if(NOT d IN_LIST reach_${lib})
      list(APPEND reach_${lib} ${d})
      list(APPEND todo ${deps_${d}})
    endif()
  endwhile()
endforeach()

foreach(entry IN LISTS includes)
  string(REPLACE "," ";" entry "${entry}")
  list(POP_FRONT entry from to where)
  check_edge(${from} ${to} "includes (${where})")
  if(DEFINED layer_${to} AND NOT to IN_LIST reach_${from})
    message(SEND_ERROR "${from} includes a header of ${to} without linking it (${where})")
    set(failed TRUE)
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
list(LENGTH includes included)
message(STATUS "${count} libraries and ${included} includes across them in their declared order, no cycle")
