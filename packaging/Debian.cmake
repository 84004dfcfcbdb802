# Linux desktop integration (menu entry, icons, AppStream metadata, man page) and
# the Debian package built from the install tree by CPack:
#   cmake --build build --target package     -> build/kobli-setup_<version>_<arch>.deb
# Included from packaging/CMakeLists.txt.

# The AppStream component identifier; the desktop entry and the metainfo file are
# named after it, as software centres expect.
set(KOBLI_APP_ID "org.kobli.KobliSetup")
set(KOBLI_SUMMARY "Set up a Kobli lighting node over USB")
# The date of PROJECT_VERSION's release, for the AppStream release list; change
# it together with the version.
set(KOBLI_RELEASE_DATE "2026-12-16")
set(KOBLI_PACKAGE_MAINTAINER "Kobli Setup developers <kobli-setup@example.org>" CACHE STRING
  "Maintainer named in the Debian package")

set(kobli_pkg ${CMAKE_CURRENT_SOURCE_DIR}/debian)
set(kobli_gen ${CMAKE_CURRENT_BINARY_DIR})

configure_file(${kobli_pkg}/kobli-setup.desktop.in ${kobli_gen}/${KOBLI_APP_ID}.desktop @ONLY)
configure_file(${kobli_pkg}/kobli-setup.metainfo.xml.in ${kobli_gen}/${KOBLI_APP_ID}.metainfo.xml @ONLY)

install(FILES ${kobli_gen}/${KOBLI_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${kobli_gen}/${KOBLI_APP_ID}.metainfo.xml DESTINATION share/metainfo)
# Drawn by resources/make_pictures.py.
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/kobli-setup-${size}.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME kobli-setup.png)
endforeach()

# The man page is made from --help at build time, so it lists exactly the options
# of the binary beside it. --help needs no display. Not in sanitizer builds, which
# are never packaged.
find_program(KOBLI_HELP2MAN help2man)
find_program(KOBLI_GZIP gzip)
if(KOBLI_HELP2MAN AND KOBLI_GZIP AND NOT CMAKE_CROSSCOMPILING AND NOT KOBLI_SANITIZE)
  add_custom_command(OUTPUT ${kobli_gen}/kobli-setup.1.gz
    # The man page is English whatever language the build runs in.
    COMMAND ${CMAKE_COMMAND} -E env LANGUAGE=en ${KOBLI_HELP2MAN} --no-info --no-discard-stderr --section=1
            "--name=${KOBLI_SUMMARY}" --include=${kobli_pkg}/kobli-setup.h2m
            --output=${kobli_gen}/kobli-setup.1 $<TARGET_FILE:kobli-setup>
    COMMAND ${KOBLI_GZIP} -9nf ${kobli_gen}/kobli-setup.1
    DEPENDS kobli-setup ${kobli_pkg}/kobli-setup.h2m
    COMMENT "Man page from kobli-setup --help"
    VERBATIM)
  add_custom_target(kobli_man ALL DEPENDS ${kobli_gen}/kobli-setup.1.gz)
  install(FILES ${kobli_gen}/kobli-setup.1.gz DESTINATION share/man/man1)
else()
  message(STATUS "help2man or gzip not found: no man page (install help2man to package)")
endif()

# Debian's documentation files: copyright, and a changelog (compressed, as Debian
# policy asks) whose one entry names this version.
string(TIMESTAMP kobli_build_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${kobli_pkg}/changelog.in ${kobli_gen}/changelog.Debian @ONLY)
if(KOBLI_GZIP)
  add_custom_command(OUTPUT ${kobli_gen}/changelog.Debian.gz
    COMMAND ${KOBLI_GZIP} -9nfk ${kobli_gen}/changelog.Debian
    DEPENDS ${kobli_gen}/changelog.Debian
    VERBATIM)
  add_custom_target(kobli_changelog ALL DEPENDS ${kobli_gen}/changelog.Debian.gz)
  install(FILES ${kobli_gen}/changelog.Debian.gz DESTINATION share/doc/kobli-setup)
endif()
install(FILES ${kobli_pkg}/copyright DESTINATION share/doc/kobli-setup)
# Lintian's overrides, each with its reason (see the file).
install(FILES ${kobli_pkg}/lintian-overrides DESTINATION share/lintian/overrides RENAME kobli-setup)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kobli-setup)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${KOBLI_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${KOBLI_SUMMARY}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Nothing may be installed outside the package's tree.
set(CPACK_ERROR_ON_ABSOLUTE_INSTALL_DESTINATION ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Dependencies from the libraries the binary links (dpkg-shlibdeps), not a hand list;
# CPack adds them to this one: the toolkit's own texts (OK, Cancel, file dialogs) in
# the user's language.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "wx3.2-i18n")
# The synopsis line is CPACK_PACKAGE_DESCRIPTION_SUMMARY; this is the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A desktop wizard for the Kobli, a small lighting node that carries two DMX
ports over Ethernet (Art-Net, sACN, ShowNet) and is configured over USB. It
finds the node, reads its settings, walks through the port, network and
option pages, saves and loads configuration files and programs the node.
.
The package installs a udev rule that lets the user logged in at the seat
open the node without root.")
# postinst and postrm: one script, run after installing and after removing.
foreach(kobli_script postinst postrm)
  if(kobli_script STREQUAL postinst)
    set(kobli_action configure)
  else()
    set(kobli_action remove)
  endif()
  file(MAKE_DIRECTORY ${kobli_gen}/control)
  configure_file(${kobli_pkg}/maintscript.in ${kobli_gen}/control/${kobli_script} @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${kobli_gen}/control/postinst;${kobli_gen}/control/postrm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
