# SPDX-License-Identifier: Apache-2.0
# The Debian package: `make package` (cpack's DEB generator) builds
# quillon_<version>_<arch>.deb from a stripped install into /usr, with the
# documentation Debian asks of every package (a machine-readable copyright
# file, a changelog) and compressed manual pages. The release facts below
# are the one source of the metainfo's release entry and the changelog.

# What a packager sets: the project's web address. The metainfo's homepage,
# bug tracker and screenshots and the package's Homepage field are made
# from it; the default is the project's own placeholder.
set(QUILLON_PROJECT_URL "https://quillon.example.org" CACHE STRING
    "The project's web address: the homepage; the bug tracker is its /issues page")
set(QUILLON_BUGTRACKER_URL "${QUILLON_PROJECT_URL}/issues")
set(QUILLON_MAINTAINER "Quillon Developers <quillon@example.org>" CACHE STRING
    "The package's maintainer, name and address")

# This release: its date and what it brings, one line an item.
set(QUILLON_RELEASE_DATE 2026-12-18)
# Each note fits one changelog line.
set(QUILLON_RELEASE_NOTES
    "A Debian package: quillon, quillon-store and their helpers in /usr."
    "System Info opens its window with no registration."
    "The help window has Back, Forward, Home and Print, and closes with Esc."
    "Toolbar and menu images come from the desktop's icon theme.")

set(QUILLON_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/quillon)
set(QUILLON_PACKAGE_WORK ${CMAKE_BINARY_DIR}/package)
file(MAKE_DIRECTORY ${QUILLON_PACKAGE_WORK})

# The metainfo's <release> description and the changelog's entry, from the
# notes.
set(QUILLON_RELEASE_XML "")
set(QUILLON_RELEASE_CHANGES "")
foreach(note IN LISTS QUILLON_RELEASE_NOTES)
    string(APPEND QUILLON_RELEASE_XML "          <li>${note}</li>\n")
    # A changelog line ends by column 80: "  * " and 76 more.
    string(LENGTH "${note}" length)
    if(length GREATER 76)
        message(FATAL_ERROR "The release note \"${note}\" is longer than 76 characters")
    endif()
    string(APPEND QUILLON_RELEASE_CHANGES "  * ${note}\n")
endforeach()
string(STRIP "${QUILLON_RELEASE_XML}" QUILLON_RELEASE_XML)
execute_process(COMMAND date -u -R -d "${QUILLON_RELEASE_DATE}"
                OUTPUT_VARIABLE QUILLON_RELEASE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE date_failed)
if(date_failed)
    message(FATAL_ERROR "date(1) cannot read the release date ${QUILLON_RELEASE_DATE}")
endif()
string(SUBSTRING "${QUILLON_RELEASE_DATE}" 0 4 QUILLON_RELEASE_YEAR)

# Documentation: the copyright file names the licence Debian keeps in
# /usr/share/common-licenses; the changelog is compressed as Debian asks,
# without a time stamp so that two builds give the same file.
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${QUILLON_PACKAGE_WORK}/copyright @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${QUILLON_PACKAGE_WORK}/changelog @ONLY)
add_custom_command(OUTPUT ${QUILLON_PACKAGE_WORK}/changelog.gz
                   COMMAND gzip -9nf -k ${QUILLON_PACKAGE_WORK}/changelog
                   DEPENDS ${QUILLON_PACKAGE_WORK}/changelog
                   COMMENT "Compressing the changelog")
add_custom_target(quillon-changelog ALL DEPENDS ${QUILLON_PACKAGE_WORK}/changelog.gz)
install(FILES ${QUILLON_PACKAGE_WORK}/copyright ${QUILLON_PACKAGE_WORK}/changelog.gz
        DESTINATION ${QUILLON_DOC_DIR})

# The package itself.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillon)
set(CPACK_PACKAGE_VENDOR Brightfen)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${QUILLON_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "administer the event agents of a mail server")
# The long description, paragraphs apart by "."; cpack indents it below
# the summary as Debian's control file wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Quillon shows the stores of a messaging profile as a tree: the mailbox,
the public folders and their whole hierarchy, and below every folder the
event agents installed on it, server-side scripts that run when an item
is posted, changed or deleted there, or on a schedule.
.
From its main window an administrator reads and edits an agent's script,
installs a script into many folders at once, changes, deletes, lists and
exports agents, reads their logs, and inspects routing agents with their
route maps, work items and votes. A store is an SQLite file or a
PostgreSQL database that several administrators share.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION mail)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUILLON_PROJECT_URL}")
# The libraries it links, as dpkg-shlibdeps finds them, and the plugins Qt
# loads at run time, which no linker sees: the SQLite driver that every
# store file and the help need, the SVG plugins of the icon themes, and
# libsecret, which the keyring library opens to reach the Secret Service.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6svg6, libsecret-1-0")
# A team's store on a PostgreSQL server needs the driver, and its tools; a
# remembered password, a keyring.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6sql6-psql, postgresql-client, gnome-keyring | kwalletmanager")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
