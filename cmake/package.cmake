# The man pages, installed beside the programs, and the Debian package that
# CPack makes of what cmake --install puts in place (make package).

# Man pages go out compressed, as Debian keeps them, when gzip is there.
set(QV_MAN_PAGES qvl qv qvmenu)
find_program(QV_GZIP gzip)
set(QV_MAN_OUTPUT ${PROJECT_BINARY_DIR}/man)
set(QV_MAN_FILES "")
foreach(page ${QV_MAN_PAGES})
  set(source ${PROJECT_SOURCE_DIR}/man/${page}.1)
  if(QV_GZIP)
    set(output ${QV_MAN_OUTPUT}/${page}.1.gz)
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${QV_MAN_OUTPUT}
      COMMAND ${QV_GZIP} -9 -n -c ${source} > ${output}
      DEPENDS ${source}
      COMMENT "Man page ${page}(1)")
    list(APPEND QV_MAN_FILES ${output})
  else()
    list(APPEND QV_MAN_FILES ${source})
  endif()
endforeach()
add_custom_target(qv_man ALL DEPENDS ${QV_MAN_FILES})
install(FILES ${QV_MAN_FILES} DESTINATION share/man/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION share/doc/quorvantellis)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION share/doc/quorvantellis FILES_MATCHING PATTERN "*.md")

set(QV_PACKAGE_CONTACT "QUORVANTELLIS maintainers <maintainers@quorvantellis.invalid>"
    CACHE STRING "The Maintainer of the Debian package")

# What Debian wants beside every package's documentation: the licence in its
# machine-readable copyright format, made from LICENSE, and the changelog
# (a native package's changelog.gz).
file(READ ${PROJECT_SOURCE_DIR}/LICENSE QV_LICENSE)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" QV_COPYRIGHT_LINE "${QV_LICENSE}")
set(QV_COPYRIGHT "${CMAKE_MATCH_1}")
string(FIND "${QV_LICENSE}" "Permission is hereby" QV_PERMISSION_START)
string(SUBSTRING "${QV_LICENSE}" ${QV_PERMISSION_START} -1 QV_LICENSE_BODY)
string(STRIP "${QV_LICENSE_BODY}" QV_LICENSE_BODY)
string(REPLACE "\n\n" "\n.\n" QV_LICENSE_BODY "${QV_LICENSE_BODY}")
string(REPLACE "\n" "\n " QV_LICENSE_BODY " ${QV_LICENSE_BODY}")
set(QV_DEBIAN_OUTPUT ${PROJECT_BINARY_DIR}/debian)
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/copyright.in ${QV_DEBIAN_OUTPUT}/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in ${QV_DEBIAN_OUTPUT}/changelog @ONLY)
set(QV_CHANGELOG ${QV_DEBIAN_OUTPUT}/changelog)
if(QV_GZIP)
  set(QV_CHANGELOG ${QV_DEBIAN_OUTPUT}/changelog.gz)
  add_custom_command(OUTPUT ${QV_CHANGELOG}
    COMMAND ${QV_GZIP} -9 -n -c ${QV_DEBIAN_OUTPUT}/changelog > ${QV_CHANGELOG}
    DEPENDS ${QV_DEBIAN_OUTPUT}/changelog
    COMMENT "The package's changelog.gz")
endif()
add_custom_target(qv_debian_docs ALL DEPENDS ${QV_CHANGELOG})
install(FILES ${QV_DEBIAN_OUTPUT}/copyright ${QV_CHANGELOG} DESTINATION share/doc/quorvantellis)

# The programs installed as Debian ships them: without the compilers' notes
# in .comment (after the strip of an install with --strip, or of the package).
find_program(QV_OBJCOPY NAMES ${CMAKE_OBJCOPY} objcopy)
if(QV_OBJCOPY)
  install(CODE "
    foreach(program qv qvl qvmenu)
      execute_process(COMMAND \"${QV_OBJCOPY}\" --remove-section=.comment
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/\${program}\"
                      RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR \"objcopy could not take .comment out of \${program}\")
      endif()
    endforeach()")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvantellis)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${QV_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen menu shell for the terminal")
set(CPACK_PACKAGE_DESCRIPTION
    "QUORVANTELLIS lays out menus of commands on a fixed grid of 99 levels, 9 pages,
6 boxes and 16 options, shown on an 80 x 25 text screen on any terminal.
Picking an option translates its command string into a batch that the
launcher qvl runs through the host shell before it shows the menus again.
qvl can be a login shell, so that users over SSH get the menus and nothing
else. qvmenu turns a text description into menus and menus into text.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION shells)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link, found by dpkg-shlibdeps where it is there.
find_program(QV_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(QV_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1, libncursesw6, libtinfo6")
endif()
set(CPACK_STRIP_FILES ON)
# cpack packs what is built and builds nothing itself (the package test runs
# it beside the other tests); make package builds the programs first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
include(CPack)
