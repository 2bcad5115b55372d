# The programs' place in an install, and the Debian package that scripts/package makes with CPack.
# data/CMakeLists.txt installs the data files and lists the whole layout.
include(GNUInstallDirs)
install(TARGETS feedcaster feedcaster-tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvanta-feedcaster)
set(CPACK_PACKAGE_VENDOR "Orvanta Feedcaster developers")
set(CPACK_PACKAGE_CONTACT "Orvanta Feedcaster developers <developers@orvanta-feedcaster.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "announce an RSS feed to feed and blog directory sites")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# The install's own prefix is the package's, and the files go below a staging folder through
# DESTDIR, so that what is written at install time (the demo list's form addresses) names /usr.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://${FEEDCASTER_VENDOR_SITE}/")
# The synopsis is CPACK_PACKAGE_DESCRIPTION_SUMMARY; CPack indents these lines below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Orvanta Feedcaster helps the owner of an RSS feed announce it to many feed
and blog directory sites. It keeps feed profiles, keeps a directory list up
to date from its update server, and walks the chosen directories one by one
in an embedded web browser (WebKitGTK), filling each site's submission form
with the feed's details. It never submits a form by itself.

The package also holds feedcaster-tool, a command-line companion for people
who maintain a directory list, and a demo list whose forms work offline.")
# The libraries come from dpkg-shlibdeps; the fonts are the ones the style sheet names
# (src/gtk/widgets/AppStyle.cpp: DejaVu Sans Condensed, and DejaVu Sans behind sans-serif).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-dejavu-extra")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)

include(CPack)
