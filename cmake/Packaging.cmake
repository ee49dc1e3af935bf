# Installing Rizava as a desktop application, and its Debian package (cpack in the build folder, or
# scripts/package): the two programs, their manual pages (made from their own help text), bash completion
# for the tool, the desktop entry, the icon at every size launchers ask for, the software centre's metadata,
# the copyright and the changelog. The page's files and the grabber's sound are compiled into the programs
# as Qt resources, so nothing else needs installing for them to be found.
include(GNUInstallDirs)
set(PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(GENERATED_DIR ${PROJECT_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${GENERATED_DIR})

# The changelog's newest entry is the release: its version must be the project's, its date is the one the
# metadata and the manual pages give.
file(STRINGS ${PACKAGING_DIR}/changelog CHANGELOG_LINES)
list(GET CHANGELOG_LINES 0 NEWEST_ENTRY)
if(NOT NEWEST_ENTRY MATCHES "^rizava \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/changelog begins with \"${NEWEST_ENTRY}\", not an entry for ${PROJECT_VERSION}")
endif()
list(FILTER CHANGELOG_LINES INCLUDE REGEX "^ -- ")
list(GET CHANGELOG_LINES 0 NEWEST_SIGNATURE)
if(NOT NEWEST_SIGNATURE MATCHES "^ -- (.+)  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    message(FATAL_ERROR "packaging/changelog: no date in \"${NEWEST_SIGNATURE}\"")
endif()
set(RIZAVA_MAINTAINER "${CMAKE_MATCH_1}")
set(MONTHS Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND MONTHS ${CMAKE_MATCH_3} MONTH_INDEX)
math(EXPR MONTH "${MONTH_INDEX} + 1" OUTPUT_FORMAT DECIMAL)
string(LENGTH "${CMAKE_MATCH_2}" DAY_DIGITS)
set(DAY ${CMAKE_MATCH_2})
if(DAY_DIGITS EQUAL 1)
    set(DAY 0${DAY})
endif()
if(MONTH LESS 10)
    set(MONTH 0${MONTH})
endif()
set(RIZAVA_RELEASE_DATE ${CMAKE_MATCH_4}-${MONTH}-${DAY})

install(TARGETS rizava rizava-tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Manual pages: each program's help text, turned into a page at build time.
set(RIZAVA_MAN ${GENERATED_DIR}/rizava.1.gz)
set(TOOL_MAN ${GENERATED_DIR}/rizava-tool.1.gz)
# No display for the application, so that it answers --help without looking for one.
add_custom_command(OUTPUT ${RIZAVA_MAN}
    COMMAND ${PACKAGING_DIR}/help-to-man ${RIZAVA_MAN} rizava ${PROJECT_VERSION} ${RIZAVA_RELEASE_DATE} rizava-tool
            -- env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM $<TARGET_FILE:rizava> --help
    DEPENDS rizava ${PACKAGING_DIR}/help-to-man
    COMMENT "Making the manual page rizava(1) from rizava --help")
add_custom_command(OUTPUT ${TOOL_MAN}
    COMMAND ${PACKAGING_DIR}/help-to-man ${TOOL_MAN} rizava-tool ${PROJECT_VERSION} ${RIZAVA_RELEASE_DATE} rizava
            -- $<TARGET_FILE:rizava-tool> help
    DEPENDS rizava-tool ${PACKAGING_DIR}/help-to-man
    COMMENT "Making the manual page rizava-tool(1) from rizava-tool help")
install(FILES ${RIZAVA_MAN} ${TOOL_MAN} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${PACKAGING_DIR}/rizava-tool.bash-completion
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME rizava-tool)

# The desktop entry and the icon: scalable, and drawn at the sizes launchers and software centres use.
install(FILES ${PROJECT_SOURCE_DIR}/resources/rizava.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/rizava.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(ICON_FILES)
foreach(SIZE 48 128 256)
    set(ICON ${GENERATED_DIR}/icons/${SIZE}x${SIZE}/rizava.png)
    add_custom_command(OUTPUT ${ICON}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${GENERATED_DIR}/icons/${SIZE}x${SIZE}
        COMMAND ${RSVG_CONVERT} --width ${SIZE} --height ${SIZE} --output ${ICON}
                ${PROJECT_SOURCE_DIR}/resources/rizava.svg
        DEPENDS ${PROJECT_SOURCE_DIR}/resources/rizava.svg
        COMMENT "Drawing the ${SIZE}-pixel icon")
    list(APPEND ICON_FILES ${ICON})
    install(FILES ${ICON} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${SIZE}x${SIZE}/apps)
endforeach()

set(METAINFO ${GENERATED_DIR}/org.rizava.rizava.metainfo.xml)
configure_file(${PACKAGING_DIR}/rizava.metainfo.xml.in ${METAINFO} @ONLY)
install(FILES ${METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CHANGELOG ${GENERATED_DIR}/changelog.gz)
add_custom_command(OUTPUT ${CHANGELOG}
    COMMAND gzip -9n < ${PACKAGING_DIR}/changelog > ${CHANGELOG}
    DEPENDS ${PACKAGING_DIR}/changelog
    COMMENT "Compressing the changelog")
install(FILES ${PACKAGING_DIR}/copyright ${CHANGELOG} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/rizava)

add_custom_target(rizava_packaging ALL DEPENDS ${RIZAVA_MAN} ${TOOL_MAN} ${ICON_FILES} ${CHANGELOG})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rizava)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor of a personal start page of your favourite web sites")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Rizava collects the web sites you visit most into named groups of links,
each with its title, address and icon, and saves them as a page folder that
your web browser opens as its start page. A saved page folder opens again
for editing. The command-line companion rizava-tool runs the same code on
page folders, images and bookmark files.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${RIZAVA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link, found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Plugins Qt loads at run time, which no link reveals: the image formats beyond the built-in ones (WebP,
# TIFF, ICNS... for icons of any site and any file; SVG comes with the linked Qt SVG library), the SQLite
# driver that reads a browser's places.sqlite, and the Wayland platform for a native Wayland session (the
# X11 one comes with Qt GUI).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-image-formats-plugins, libqt6sql6-sqlite, qt6-wayland")
# A player for the grabber's sound, the desktop's URL opener, and the screenshot portal the grabber uses in
# a Wayland session: the program works without them, less completely.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pulseaudio-utils | pipewire-bin | alsa-utils, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xdg-desktop-portal")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
