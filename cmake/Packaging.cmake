# The Debian package (make package: cpack -G DEB in an optimised build). CPack lays out
# what the install rules install; dpkg-shlibdeps finds the libraries it depends on.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME harkener)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Harkener developers")
set(CPACK_PACKAGE_CONTACT "The Harkener developers <harkener@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "LAN server finder for Quake III Arena (Test)")
set(CPACK_STRIP_FILES ON)
# Only what the install rules install, under /usr: no stray folders of the build.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR OFF)

# make package writes it to dist/; the file name follows Debian's convention.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
# Where gamers look. A finder of game servers is no game, so its programs go to /usr/bin
# and not /usr/games; data/lintian-overrides says so to lintian, as Debian's own
# server query tool (qstat) does.
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
# The long description; CPack puts the summary above it as the synopsis.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Harkener finds the Quake III Arena (Test) game servers of the local network
and lists them in a skinned window with their names, maps and player counts.
One click on Play starts the game connected to the server picked; the search
pauses while the game runs.
.
The package also holds harkener-scan, a command-line scanner that prints the
same list as a table or as JSON.")

include(CPack)
