# Writes the browser build's offline worker (sw.js) from web/sw.js.in: the
# build's id and every file of the site with its SHA-256, so that a worker
# knows its build's files exactly and a new build is a new worker.
#
#   cmake -DSITE=build/web -DTEMPLATE=web/sw.js.in -P tools/web/offline.cmake
#
# The id is the files' names and sums summed again: the same files give the
# same worker, and sw.js is rewritten only when they change.
cmake_minimum_required(VERSION 3.20)
if(NOT SITE OR NOT TEMPLATE)
  message(FATAL_ERROR "offline.cmake: -DSITE=<the site's folder> -DTEMPLATE=<sw.js.in> are needed")
endif()
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${SITE}" "${SITE}/*")
list(REMOVE_ITEM files sw.js)
list(SORT files)
if(NOT "index.html" IN_LIST files)
  message(FATAL_ERROR "offline.cmake: no index.html in ${SITE}")
endif()
set(sums "")
set(entries "")
foreach(f IN LISTS files)
  file(SHA256 "${SITE}/${f}" sum)
  string(APPEND sums "${f} ${sum}\n")
  string(APPEND entries "  [\"${f}\", \"${sum}\"],\n")
endforeach()
string(SHA256 id "${sums}")
string(SUBSTRING "${id}" 0 16 PRICKLET_BUILD)
set(PRICKLET_FILES "[\n${entries}]")
configure_file("${TEMPLATE}" "${SITE}/sw.js" @ONLY)
