# The desktop side of an installed Quillow: the menu entry, the AppStream description, icons,
# manual pages, shell completion, and the Debian package made from the install tree.
# The programs, encoder libraries and data files install from their own folders.

set(QUILLOW_APP_ID org.quillow.Quillow)
set(QUILLOW_PACKAGING_DIR "${CMAKE_CURRENT_LIST_DIR}")
set(QUILLOW_PACKAGING_OUT "${CMAKE_BINARY_DIR}/packaging")
find_program(QUILLOW_PANDOC pandoc REQUIRED)
find_program(QUILLOW_RSVG_CONVERT rsvg-convert REQUIRED)

# --- menu entry and AppStream description ---
install(FILES "${QUILLOW_PACKAGING_DIR}/${QUILLOW_APP_ID}.desktop"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
configure_file("${QUILLOW_PACKAGING_DIR}/${QUILLOW_APP_ID}.metainfo.xml.in"
  "${QUILLOW_PACKAGING_OUT}/${QUILLOW_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${QUILLOW_PACKAGING_OUT}/${QUILLOW_APP_ID}.metainfo.xml"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

# --- icons: the drawn sizes, the others rendered from the SVG ---
set(QUILLOW_ICON_DIR "${CMAKE_INSTALL_DATADIR}/icons/hicolor")
foreach(size 16 32 64 128)
  install(FILES "${CMAKE_SOURCE_DIR}/resources/icons/quillow-${size}.png"
    DESTINATION "${QUILLOW_ICON_DIR}/${size}x${size}/apps" RENAME quillow.png)
endforeach()
set(QUILLOW_RENDERED_ICONS)
foreach(size 48 256)
  set(icon "${QUILLOW_PACKAGING_OUT}/icons/${size}/quillow.png")
  add_custom_command(OUTPUT "${icon}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${QUILLOW_PACKAGING_OUT}/icons/${size}"
    COMMAND ${QUILLOW_RSVG_CONVERT} -w ${size} -h ${size} -o "${icon}"
            "${QUILLOW_PACKAGING_DIR}/quillow.svg"
    DEPENDS "${QUILLOW_PACKAGING_DIR}/quillow.svg"
    COMMENT "Rendering the ${size}x${size} icon" VERBATIM)
  list(APPEND QUILLOW_RENDERED_ICONS "${icon}")
  install(FILES "${icon}" DESTINATION "${QUILLOW_ICON_DIR}/${size}x${size}/apps")
endforeach()
install(FILES "${QUILLOW_PACKAGING_DIR}/quillow.svg"
  DESTINATION "${QUILLOW_ICON_DIR}/scalable/apps")

# --- manual pages, from the Markdown beside this file ---
set(QUILLOW_MAN_PAGES)
foreach(page quillow quillow-cli)
  string(TOUPPER "${page}" title)
  set(man "${QUILLOW_PACKAGING_OUT}/man/${page}.1")
  add_custom_command(OUTPUT "${man}.gz"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${QUILLOW_PACKAGING_OUT}/man"
    COMMAND ${QUILLOW_PANDOC} --standalone --from markdown --to man
            --metadata title=${title} --metadata section=1
            --metadata "footer=Quillow ${PROJECT_VERSION}" --metadata "header=User Commands"
            --output "${man}" "${QUILLOW_PACKAGING_DIR}/man/${page}.1.md"
    COMMAND gzip --force --best --no-name "${man}"
    DEPENDS "${QUILLOW_PACKAGING_DIR}/man/${page}.1.md"
    COMMENT "Writing the manual page ${page}(1)" VERBATIM)
  list(APPEND QUILLOW_MAN_PAGES "${man}.gz")
endforeach()
install(FILES ${QUILLOW_MAN_PAGES} DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
add_custom_target(desktop_files ALL DEPENDS ${QUILLOW_RENDERED_ICONS} ${QUILLOW_MAN_PAGES})

# --- shell completion for quillow-cli ---
install(FILES "${QUILLOW_PACKAGING_DIR}/completion/quillow-cli.bash"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/bash-completion/completions" RENAME quillow-cli)
install(FILES "${QUILLOW_PACKAGING_DIR}/completion/_quillow-cli"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions")

# --- the Debian package: `cpack` in the build folder writes quillow_VERSION_ARCH.deb ---
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillow)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "Quillow developers <maintainers@quillow.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "audio CD ripper with a Chinese interface")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Quillow reads audio CDs and disc images with error correction and writes each"
  "track as a named, tagged MP3, Ogg Vorbis, WMA or sound file, with titles from a"
  "local CDDB store, the Windows CD player database or a CDDB server."
  "It has a Chinese Qt window (quillow) and a command-line twin for scripts"
  "(quillow-cli), and opens a built-in demo disc on machines without a CD drive.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time rather than linked, so dpkg-shlibdeps cannot see them: Qt's X11/Wayland
# platform plugins, the CJK font the window's texts need, and Qt's own Chinese texts.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-qpa-plugins, fonts-noto-cjk, qt6-translations-l10n")
include(CPack)
