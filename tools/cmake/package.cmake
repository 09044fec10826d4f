# The Debian package: `cpack -G DEB` in a release build directory, or
# tools/make-package.sh, which makes the build and calls it. Everything the
# install rules put under the prefix goes under /usr.

set(CPACK_PACKAGE_NAME pricklet)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Pricklet developers")
set(PRICKLET_MAINTAINER "The Pricklet developers <pricklet@example.org>"
    CACHE STRING "The package's maintainer, a name and an address")
set(CPACK_PACKAGE_CONTACT ${PRICKLET_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "talking cactus game for children")
set(CPACK_PACKAGE_DESCRIPTION
    "A portrait-mode talking-pet game: a cactus in a vase listens through the
microphone and, when the player falls silent, says the words back at a higher
pitch. Around that the player washes it, puts it to bed, feeds it, takes it to
the doctor, makes it dance and plays a one-button stack-jump game.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries the program links come from dpkg-shlibdeps. Not linked, and so
# named here: the font every text is drawn in (read from /usr/share/fonts),
# xdg-open for the links it opens, and the OpenGL and EGL loaders that SDL and
# libepoxy open when the window's context is made (their drivers come with
# them). Its sounds are its own, under /usr/share/pricklet.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, xdg-utils, libgl1, libegl1")

# What Debian asks of a package and a plain `cmake --install` does not do is
# done to the staging tree (tools/cmake/package_staging.cmake).
set(CPACK_PRICKLET_DEBIAN_DIR ${PROJECT_SOURCE_DIR}/packaging/debian)
set(CPACK_PRICKLET_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/tools/cmake/package_staging.cmake)

include(CPack)
