# Run by cpack between staging the install tree and building the package: does
# to the tree what Debian asks of a package and a plain install has no use for.
set(usr ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(doc ${usr}/share/doc/${CPACK_PACKAGE_NAME})

# A game's program lives in /usr/games. It still finds its data beside it, in
# ../share/pricklet.
file(MAKE_DIRECTORY ${usr}/games)
file(RENAME ${usr}/bin/pricklet ${usr}/games/pricklet)
file(GLOB left ${usr}/bin/*)
if(NOT left)
  file(REMOVE_RECURSE ${usr}/bin)
endif()
# Stripped already; the comment and note sections go too, as dh_strip does.
execute_process(COMMAND ${CPACK_PRICKLET_STRIP} --remove-section=.comment --remove-section=.note ${usr}/games/pricklet
                COMMAND_ERROR_IS_FATAL ANY)

# The copyright file and the changelog; the changelog and the manual page
# compressed as Debian does (gzip -9, no name or date inside, so the same tree
# gives the same package). A version without a Debian revision makes a native
# package, whose changelog is changelog.gz.
file(MAKE_DIRECTORY ${doc})
file(COPY ${CPACK_PRICKLET_DEBIAN_DIR}/copyright ${CPACK_PRICKLET_DEBIAN_DIR}/changelog DESTINATION ${doc}
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(GLOB manuals ${usr}/share/man/man*/*)
foreach(file ${doc}/changelog ${manuals})
  execute_process(COMMAND gzip -9nf ${file} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
