# The Debian package (cpack -G DEB): the four programs under /usr/lib/kalamo with links in
# /usr/bin, the shipped packs beside the desktop program (it finds them as resources/packs next
# to its own executable), the menu entry, icon, AppStream metainfo, a systemd unit for
# kalamo-server (installed, not enabled), the manual pages and the Debian copyright and changelog.
set(kalamo_lib "lib/kalamo")
set(kalamo_share "${PROJECT_SOURCE_DIR}/packaging")

foreach(program kalamo kalamo-pack kalamo-server kalamo-desktop)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${kalamo_lib})
    install(CODE "
      set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
      file(MAKE_DIRECTORY \"\${bin}\")
      file(CREATE_LINK ../${kalamo_lib}/${program} \"\${bin}/${program}\" SYMBOLIC)")
  endif()
endforeach()

# The shipped packs, built from the open content folder when the package is made.
set(kalamo_packs_dir "${kalamo_lib}/resources/packs")
install(CODE "
  set(packs \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${kalamo_packs_dir}\")
  file(MAKE_DIRECTORY \"\${packs}\")
  foreach(build \"livre;${KALAMO_CONTENT_DIR}/bibles/pt-biblia-livre/tr;livre.db\"
                \"web;${KALAMO_CONTENT_DIR}/bibles/en-web/engWEB2015eb.imp;web.db\")
    list(GET build 0 kind)
    list(GET build 1 source)
    list(GET build 2 file)
    execute_process(COMMAND \"$<TARGET_FILE:kalamo-pack>\" \${kind} --source \"\${source}\"
                            --out \"\${packs}/\${file}\" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR \"kalamo-pack \${kind} failed on \${source}\")
    endif()
    file(CHMOD \"\${packs}/\${file}\" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endforeach()
  file(WRITE \"\${packs}/PACKS_VERSION\" \"${PROJECT_VERSION}\\n\")")

configure_file("${kalamo_share}/app.kalamo.Kalamo.metainfo.xml"
               "${PROJECT_BINARY_DIR}/packaging/app.kalamo.Kalamo.metainfo.xml" @ONLY)
configure_file("${kalamo_share}/changelog" "${PROJECT_BINARY_DIR}/packaging/changelog" @ONLY)
install(FILES "${kalamo_share}/app.kalamo.Kalamo.desktop" DESTINATION share/applications)
install(FILES "${kalamo_share}/app.kalamo.Kalamo.svg"
        DESTINATION share/icons/hicolor/scalable/apps)
install(FILES "${PROJECT_BINARY_DIR}/packaging/app.kalamo.Kalamo.metainfo.xml"
        DESTINATION share/metainfo)
install(FILES "${kalamo_share}/kalamo-server.service" DESTINATION /lib/systemd/system)
install(FILES "${kalamo_share}/copyright" DESTINATION share/doc/kalamo)
install(FILES "${kalamo_share}/kalamo-server.nginx.conf" DESTINATION share/doc/kalamo/examples)

# One manual page per program, compressed as Debian keeps them.
foreach(program kalamo kalamo-desktop kalamo-pack kalamo-server)
  configure_file("${kalamo_share}/man/${program}.1" "${PROJECT_BINARY_DIR}/packaging/man/${program}.1"
                 @ONLY)
  install(CODE "
    set(man \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/man/man1\")
    file(MAKE_DIRECTORY \"\${man}\")
    execute_process(COMMAND gzip -9nc \"${PROJECT_BINARY_DIR}/packaging/man/${program}.1\"
                    OUTPUT_FILE \"\${man}/${program}.1.gz\")")
endforeach()
install(CODE "
  execute_process(COMMAND gzip -9nc \"${PROJECT_BINARY_DIR}/packaging/changelog\"
                  OUTPUT_FILE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/doc/kalamo/changelog.gz\")")

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "kalamo")
set(CPACK_PACKAGE_VENDOR "Kalamo")
set(CPACK_PACKAGE_CONTACT "Kalamo developers <dev@kalamo.app>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Bible study desk for Portuguese-speaking readers")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Kalamo opens several Bible translations side by side, marks verses and
words, keeps linked notes and sermon records, follows reading plans and
reads devotionals, hymns and study books. It ships the Biblia Livre and
the World English Bible, the kalamo and kalamo-pack tools, and
kalamo-server, a sync server a church can run on SQLite or PostgreSQL.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "misc")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://kalamo.app")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "speech-dispatcher-espeak-ng, gnome-keyring")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

# The per-user bundle (cmake --build BUILD --target user-bundle): the program's folder zipped,
# for a first install with `kalamo-desktop --install-for-user` and for signed self-updates.
set(kalamo_bundle_stage "${PROJECT_BINARY_DIR}/user-bundle")
set(kalamo_bundle_zip "${PROJECT_BINARY_DIR}/kalamo-${PROJECT_VERSION}-linux-x86_64.zip")
add_custom_target(
  user-bundle
  COMMAND "${CMAKE_COMMAND}" -E rm -rf "${kalamo_bundle_stage}" "${kalamo_bundle_zip}"
  COMMAND "${CMAKE_COMMAND}" -E env "DESTDIR=${kalamo_bundle_stage}" "${CMAKE_COMMAND}" --install
          "${PROJECT_BINARY_DIR}" --prefix /usr --strip
  COMMAND "${CMAKE_COMMAND}" -E chdir "${kalamo_bundle_stage}/usr/${kalamo_lib}" "${CMAKE_COMMAND}"
          -E tar cf "${kalamo_bundle_zip}" --format=zip .
  COMMENT "Bundle for per-user installs: ${kalamo_bundle_zip}"
  VERBATIM)
