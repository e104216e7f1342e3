# What `cmake --install` puts where, and the Debian package that `make deb`
# builds from the same install (CPack's DEB generator).
include(GNUInstallDirs)

set(MERIDOX_HOMEPAGE "https://meridox.org" CACHE STRING "The project's web address, for the package and its metadata")
set(MERIDOX_CONTACT "The MERIDOX developers <developers@meridox.org>" CACHE STRING "Maintainer of the package")
set(MeridoxId org.meridox.Meridox)  # desktop entry, icon and AppStream id
set(Packaging ${CMAKE_SOURCE_DIR}/packaging)
set(Staged ${CMAKE_BINARY_DIR}/packaging)

# The installed file must keep the loaded bytes the stamp covers, so the
# install step must not rewrite its run path: build it with the installed one.
set_target_properties(meridox PROPERTIES BUILD_WITH_INSTALL_RPATH ON)
install(TARGETS meridox RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The icon, drawn from the program's font and palette at every size the
# desktop asks for; the desktop host shows the same pixels.
set(IconSizes 16 32 48 64 128 256)
set(IconFiles)
foreach(Size IN LISTS IconSizes)
  list(APPEND IconFiles ${Staged}/icons/${Size}x${Size}/apps/${MeridoxId}.png)
endforeach()
list(APPEND IconFiles ${Staged}/icons/scalable/apps/${MeridoxId}.svg)
add_executable(draw-icon tools/build/DrawIcon.cpp)
target_link_libraries(draw-icon PRIVATE meridox_program meridox_script)
add_custom_command(
  OUTPUT ${IconFiles} ${CMAKE_BINARY_DIR}/generated/ProgramIcon.cpp
  COMMAND draw-icon ${Staged}/icons ${MeridoxId} ${CMAKE_BINARY_DIR}/generated/ProgramIcon.cpp ${IconSizes}
  DEPENDS draw-icon
  COMMENT "Drawing the icon")
if(HaveDesktopHost)
  add_library(meridox_icon STATIC ${CMAKE_BINARY_DIR}/generated/ProgramIcon.cpp)
  target_include_directories(meridox_icon PRIVATE ${HostIncludeRoot})
  target_link_libraries(meridox_desktop PUBLIC meridox_icon)
  # and the window module, which holds its own copy
  set_target_properties(meridox_icon PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_link_libraries(meridox-desktop PRIVATE meridox_icon)
endif()

# Texts that carry the version or the web address; the manual page and the
# package's change log gzipped as Debian keeps them.
configure_file(docs/meridox.1 ${Staged}/meridox.1 @ONLY)
configure_file(${Packaging}/${MeridoxId}.metainfo.xml.in ${Staged}/${MeridoxId}.metainfo.xml @ONLY)
configure_file(${Packaging}/copyright.in ${Staged}/copyright @ONLY)
configure_file(${Packaging}/changelog.in ${Staged}/changelog @ONLY)
foreach(Text meridox.1 changelog)
  add_custom_command(
    OUTPUT ${Staged}/${Text}.gz
    COMMAND gzip -9nc ${Staged}/${Text} > ${Staged}/${Text}.gz
    DEPENDS ${Staged}/${Text}
    COMMENT "Compressing ${Text}")
endforeach()
add_custom_target(install-files ALL DEPENDS ${IconFiles} ${Staged}/meridox.1.gz ${Staged}/changelog.gz)
if(TARGET meridox_tests)
  add_dependencies(meridox_tests install-files)  # the window test compares the window's icon with them
endif()

install(FILES ${Staged}/meridox.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${Packaging}/${MeridoxId}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${Staged}/${MeridoxId}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${Staged}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${Packaging}/meridox.bash-completion DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME meridox)
install(FILES README.md LICENSE ${Staged}/copyright ${Staged}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Packaging takes the build as it stands (make deb builds it first): CPack's
# install must not rebuild, which would relink the programs that the tests
# of the same build are running.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME meridox)
set(CPACK_PACKAGE_VENDOR "The MERIDOX developers")
set(CPACK_PACKAGE_CONTACT ${MERIDOX_CONTACT})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "decibel calculator for radio amateurs")
set(CPACK_PACKAGE_DESCRIPTION "MERIDOX converts between decibel quantities and what they stand for.
Twelve calculators cover voltage and power ratios, dBm and dBW, volts
across an impedance, dB mV in 75 ohms, VSWR with return and mismatch loss,
extra line loss due to VSWR, noise figure and noise temperature, cascaded
noise figures, line-of-sight path loss, and parabolic dish and Yagi gain.

It is driven from the keyboard: edit one of a calculator's three fields and
the others are recalculated. Entries take unit prefixes and E notation and
are checked against the limits shown beside them. A built-in manual
explains the terms and formulas.

It re-creates a full-screen DOS program on a VGA screen, with the same
screens, keys and digits, in a window with sound, in a terminal, or without
a screen from a key script.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${MERIDOX_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

# The install and the package as a user or packager makes them, checked
# (by the native build: the check runs the installed program, whose package
# has the desktop host).
if(NOT CMAKE_CROSSCOMPILING)
  add_test(NAME PackageTest COMMAND sh ${CMAKE_SOURCE_DIR}/tests/package/PackageTest.sh ${CMAKE_BINARY_DIR}
                                       ${PROJECT_VERSION})
  set_tests_properties(PackageTest PROPERTIES TIMEOUT 300)
endif()
