# Installation and packages: Debian packages (m712, m712r, m712-tools) on Linux, an NSIS installer
# on Windows, both made by CPack from the `cmake --install` rules below.

# Each package carries the version its program's window shows: M712's is the project's version,
# M712R shows a version of its own. The package tests compare both with the running windows.
set(M712R_VERSION 1.0)
set(M712_RELEASE_DATE 2026-12-13)

set(M712_MAINTAINER "M712 maintainers <maintainers@users.noreply.c-seed-f8f8a1a0.example>"
    CACHE STRING "Maintainer of the packages, as \"Name <address>\"")
# No web site yet: the packages name none, rather than an address that does not exist. Once there is
# one, set it here or with -DM712_HOMEPAGE=...; its docs/ must hold the README's pictures.
set(M712_HOMEPAGE "" CACHE STRING "Web site of the programs; its docs/ holds the screenshots")
set(M712_VENDOR "M712 maintainers")
set(M712_COPYRIGHT "2026 ${M712_VENDOR}")
set(M712_LICENSE "LicenseRef-proprietary")
set(M712_SCREENSHOTS "${M712_HOMEPAGE}/docs")

find_package(Qt6 REQUIRED COMPONENTS Svg)
include(GNUInstallDirs)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(m712_pkg_src ${CMAKE_CURRENT_LIST_DIR})
set(m712_pkg_out ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${m712_pkg_out})

# The icons as .ico files, rendered from their SVG at build time.
add_executable(m712-iconrender ${m712_pkg_src}/iconrender.cpp)
target_link_libraries(m712-iconrender PRIVATE Qt6::Svg Qt6::Gui)

# Gives `program` its icon: an .ico in its resources (the window icon) and, on Windows, in the
# executable. `id` names the icon in the desktop's theme.
function(m712_program_icon program id)
  set(ico ${m712_pkg_out}/${program}.ico)
  add_custom_command(OUTPUT ${ico}
    # A sanitizer build's leak report on Qt's start-up must not fail the build.
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:m712-iconrender> ${m712_pkg_src}/icons/${id}.svg ${ico}
    DEPENDS m712-iconrender ${m712_pkg_src}/icons/${id}.svg
    COMMENT "Rendering the icon of ${program}")
  add_library(${program}_icon OBJECT)
  qt_add_resources(${program}_icon ${program}_icon PREFIX /icons BASE ${m712_pkg_out} FILES ${ico})
  if(WIN32)
    file(GENERATE OUTPUT ${m712_pkg_out}/${program}.rc CONTENT "IDI_ICON1 ICON \"${ico}\"\n")
    target_sources(${program}_icon PRIVATE ${m712_pkg_out}/${program}.rc)
    set_source_files_properties(${m712_pkg_out}/${program}.rc PROPERTIES OBJECT_DEPENDS ${ico})
  endif()
  target_link_libraries(${program}_icon PRIVATE Qt6::Core)
  target_link_libraries(${program} PRIVATE ${program}_icon)
endfunction()

m712_program_icon(M712 m712)
m712_program_icon(M712R m712r)

# Every program the packages install. cpack with Ninja installs from the build tree without
# building anything, so ./package.sh builds the target m712-shipped first: every program installed
# through m712_install_program is part of it.
set(m712_shipped_programs M712 M712R m712-protocol m712-archive m712-sim)
add_custom_target(m712-shipped)
function(m712_install_program program)
  install(TARGETS ${program} ${ARGN})
  add_dependencies(m712-shipped ${program})
endfunction()

if(WIN32)
  # Each program beside the Qt libraries and plugins windeployqt picks for it.
  foreach(program ${m712_shipped_programs})
    m712_install_program(${program} RUNTIME DESTINATION bin)
  endforeach()
  if(TARGET Qt6::windeployqt)
    set(m712_windeployqt $<TARGET_FILE:Qt6::windeployqt>)
  else()
    find_program(m712_windeployqt windeployqt HINTS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS} REQUIRED)
  endif()
  # The SQL drivers too: Qt loads the test archive's SQLite driver as a plug-in, which no program
  # links, and an installation without it could open no archive.
  foreach(program ${m712_shipped_programs})
    install(CODE "execute_process(COMMAND \"${m712_windeployqt}\" --translations ru --add-plugin-types sqldrivers
        --verbose 0 --dir \"\${CMAKE_INSTALL_PREFIX}/bin\" \"\${CMAKE_INSTALL_PREFIX}/bin/$<TARGET_FILE_NAME:${program}>\"
        COMMAND_ERROR_IS_FATAL ANY)")
  endforeach()
  install(CODE "file(GLOB m712_sqlite \"\${CMAKE_INSTALL_PREFIX}/bin/sqldrivers/qsqlite*.dll\")
    if(NOT m712_sqlite)
      message(FATAL_ERROR \"windeployqt did not deploy the SQLite driver (sqldrivers/qsqlite.dll) the archive needs\")
    endif()")
  # What windeployqt leaves out: QtKeychain, libpq behind the QPSQL driver (the shared archive), the
  # compiler's runtime. Found in Qt's and QtKeychain's folders, the compiler's and the folders named in
  # M712_WINDOWS_DLL_DIRS (PostgreSQL's bin, for one).
  find_package(Qt6Keychain REQUIRED)
  set(M712_WINDOWS_DLL_DIRS "" CACHE PATH "Folders holding the DLLs the installation needs beyond Qt's (libpq.dll)")
  get_filename_component(m712_compiler_bin ${CMAKE_CXX_COMPILER} DIRECTORY)
  set(m712_dll_dirs ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS} $<TARGET_FILE_DIR:Qt6Keychain::Qt6Keychain>
      ${m712_compiler_bin} ${M712_WINDOWS_DLL_DIRS})
  install(CODE "set(M712_BIN \"\${CMAKE_INSTALL_PREFIX}/bin\")
    set(M712_DLL_DIRS \"${m712_dll_dirs}\")
    set(M712_OBJDUMP \"${CMAKE_OBJDUMP}\")
    set(M712_REQUIRED \"sqldrivers/qsqlpsql.dll;libpq.dll\")
    include(\"${m712_pkg_src}/windlls.cmake\")")
  set(CPACK_GENERATOR NSIS)
else()
  # What the Debian packages ship beside each program: menu entry, icon, metainfo, copyright and
  # changelog. Lowercase ids name the desktop entry, the icon and the metainfo alike.
  execute_process(COMMAND date -u -R -d ${M712_RELEASE_DATE}
    OUTPUT_VARIABLE M712_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  if(M712_HOMEPAGE)
    set(M712_COPYRIGHT_SOURCE "Source: ${M712_HOMEPAGE}\n")
  endif()
  configure_file(${m712_pkg_src}/copyright.in ${m712_pkg_out}/copyright @ONLY)

  # Debian wants changelogs and manual pages compressed at the highest level, without a time stamp.
  function(m712_gzip file)
    execute_process(COMMAND gzip -9nf ${file} COMMAND_ERROR_IS_FATAL ANY)
  endfunction()

  function(m712_package_docs component package version binary)
    set(PACKAGE ${package})
    set(PACKAGE_VERSION ${version})
    configure_file(${m712_pkg_src}/changelog.in ${m712_pkg_out}/${package}/changelog @ONLY)
    m712_gzip(${m712_pkg_out}/${package}/changelog)
    configure_file(${m712_pkg_src}/man/${binary}.1 ${m712_pkg_out}/${package}/${binary}.1 COPYONLY)
    m712_gzip(${m712_pkg_out}/${package}/${binary}.1)
    install(FILES ${m712_pkg_out}/copyright ${m712_pkg_out}/${package}/changelog.gz
      DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
    install(FILES ${m712_pkg_out}/${package}/${binary}.1.gz
      DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
  endfunction()

  function(m712_package_program program id version)
    set(M712_VERSION ${PROJECT_VERSION})
    configure_file(${m712_pkg_src}/ru.m712.${id}.metainfo.xml.in
      ${m712_pkg_out}/ru.m712.${id}.metainfo.xml @ONLY)
    if(NOT M712_HOMEPAGE)
      # Without a web site there is neither a homepage nor anywhere the screenshots could be.
      file(READ ${m712_pkg_out}/ru.m712.${id}.metainfo.xml info)
      string(REGEX REPLACE "  <url type=\"homepage\">[^<]*</url>\n" "" info "${info}")
      string(REGEX REPLACE "  <screenshots>.*</screenshots>\n" "" info "${info}")
      file(WRITE ${m712_pkg_out}/ru.m712.${id}.metainfo.xml "${info}")
    endif()
    m712_install_program(${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${id})
    install(FILES ${m712_pkg_src}/ru.m712.${id}.desktop
      DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT ${id})
    # Its data file and the nameplate open in it from a file manager.
    install(FILES ${m712_pkg_src}/mime/ru.m712.${id}.xml
      DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages COMPONENT ${id})
    install(FILES ${m712_pkg_src}/icons/${id}.svg RENAME ru.m712.${id}.svg
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT ${id})
    install(FILES ${m712_pkg_out}/ru.m712.${id}.metainfo.xml
      DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT ${id})
    m712_package_docs(${id} ${id} ${version} ${program})
  endfunction()

  # The global offset table read-only from the start, as Debian's hardened builds have it.
  foreach(program ${m712_shipped_programs})
    target_link_options(${program} PRIVATE -Wl,-z,relro,-z,now)
  endforeach()
  m712_package_program(M712 m712 ${PROJECT_VERSION})
  # The office tools, with M712: m712-protocol makes the test protocol from M712's and M712R's data
  # files, m712-archive reaches the test archive both programs keep.
  foreach(tool m712-protocol m712-archive)
    m712_install_program(${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT m712)
    configure_file(${m712_pkg_src}/man/${tool}.1 ${m712_pkg_out}/m712/${tool}.1 COPYONLY)
    m712_gzip(${m712_pkg_out}/m712/${tool}.1)
    install(FILES ${m712_pkg_out}/m712/${tool}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT m712)
  endforeach()
  m712_package_program(M712R m712r ${M712R_VERSION})
  m712_install_program(m712-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
  m712_package_docs(tools m712-tools ${PROJECT_VERSION} m712-sim)
  # The demonstration: either program against the simulator, from the menu or as m712-demo.
  install(PROGRAMS ${PROJECT_SOURCE_DIR}/tools/demo/m712-demo DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
  configure_file(${m712_pkg_src}/man/m712-demo.1 ${m712_pkg_out}/m712-tools/m712-demo.1 COPYONLY)
  m712_gzip(${m712_pkg_out}/m712-tools/m712-demo.1)
  install(FILES ${m712_pkg_out}/m712-tools/m712-demo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tools)
  install(FILES ${m712_pkg_src}/ru.m712.m712-demo.desktop ${m712_pkg_src}/ru.m712.m712r-demo.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT tools)

  set(CPACK_GENERATOR DEB)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL m712 m712r tools)
  set(CPACK_M712_VERSION_m712 ${PROJECT_VERSION})
  set(CPACK_M712_VERSION_m712r ${M712R_VERSION})
  set(CPACK_M712_VERSION_tools ${PROJECT_VERSION})
  set(CPACK_DEBIAN_M712_PACKAGE_NAME m712)
  set(CPACK_DEBIAN_M712R_PACKAGE_NAME m712r)
  set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME m712-tools)
  # The simulator lets either program be tried without its instrument.
  set(CPACK_DEBIAN_M712_PACKAGE_SUGGESTS m712-tools)
  set(CPACK_DEBIAN_M712R_PACKAGE_SUGGESTS m712-tools)
  # Qt's own dialogs and buttons in Russian, and the SQLite driver of the test archive both
  # programs keep: Qt loads it as a plug-in, so dpkg-shlibdeps cannot see it. Both archive windows
  # (and m712-archive, in M712's package) synchronise with the shared archive through the PostgreSQL
  # driver, the password kept in the system's keyring.
  set(CPACK_DEBIAN_M712_PACKAGE_DEPENDS
      "qt6-translations-l10n, libqt6sql6-sqlite, libqt6sql6-psql, libqt6keychain1")
  set(CPACK_DEBIAN_M712R_PACKAGE_DEPENDS
      "qt6-translations-l10n, libqt6sql6-sqlite, libqt6sql6-psql, libqt6keychain1")
  # The demonstration's private network namespace.
  set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS iproute2)
  set(CPACK_COMPONENT_M712_DESCRIPTION "power-transformer test set program
M712 drives the M712 transformer test set over the local network: the
no-load test at low and at rated voltage, the short-circuit test at rated
voltage, and the turns ratio and vector group over up to ten taps. It shows
the live readings, fills the result tables, keeps them in a data file and
exports them as CSV text for reports. The user interface is in Russian.
m712-protocol makes the test protocol (PDF) of a transformer from its
nameplate and the data files of M712 and M712R; m712-archive imports,
lists, shows, exports and checks the tests kept in the test archive.")
  set(CPACK_COMPONENT_M712R_DESCRIPTION "winding-resistance meter program
M712R drives the winding-resistance meter over the local network and fills
a grid of winding resistances: the low-voltage winding and the high-voltage
winding at each of ten taps, for the phase pairs and the phases. It keeps
the grid in a data file and exports it as CSV text for reports. The user
interface is in Russian.")
  set(CPACK_COMPONENT_TOOLS_DESCRIPTION "instrument simulator for M712 and M712R
m712-sim plays the M712 test set or the winding-resistance meter on UDP,
with a simulated power transformer behind it, so that the programs can be
tried, demonstrated and tested without an instrument. It also checks a
program's CSV export against the simulated transformer's true values.")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_SECTION science)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  if(M712_HOMEPAGE)
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${M712_HOMEPAGE})
  endif()
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  set(CPACK_STRIP_FILES ON)
  # Picks each package's version; see the file.
  set(CPACK_PROJECT_CONFIG_FILE ${m712_pkg_src}/cpackoptions.cmake)
endif()

# The Windows installer: one for both programs and the simulator, with Start-menu shortcuts to the
# programs and an uninstaller. Set on every platform, so that Linux builds can check the script
# with makensis.
set(CPACK_PACKAGE_INSTALL_DIRECTORY "M712")
set(CPACK_PACKAGE_EXECUTABLES M712 M712 M712R M712R) # program, caption of its shortcut
set(CPACK_NSIS_DISPLAY_NAME "M712, M712R")
set(CPACK_NSIS_PACKAGE_NAME "M712")
set(CPACK_NSIS_MUI_ICON ${m712_pkg_out}/M712.ico)
set(CPACK_NSIS_MUI_UNIICON ${m712_pkg_out}/M712.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\\\M712.exe")
if(M712_HOMEPAGE)
  set(CPACK_NSIS_URL_INFO_ABOUT ${M712_HOMEPAGE})
endif()
# A double-click on a data file or a nameplate opens it in its program, as on Linux.
set(m712_nsis_types "'.d5' 'M712.DataFile' 'M712.exe' 'Результаты испытаний M712'"
                    "'.r5' 'M712R.DataFile' 'M712R.exe' 'Сопротивления обмоток M712R'"
                    "'.tpj' 'M712.Nameplate' 'M712.exe' 'Паспорт трансформатора'")
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "")
foreach(type IN LISTS m712_nsis_types)
  separate_arguments(fields UNIX_COMMAND "${type}")
  list(GET fields 0 extension)
  list(GET fields 1 progid)
  list(GET fields 2 program)
  list(GET fields 3 description)
  string(APPEND CPACK_NSIS_EXTRA_INSTALL_COMMANDS
    "WriteRegStr HKCR '${extension}' '' '${progid}'\n"
    "WriteRegStr HKCR '${progid}' '' '${description}'\n"
    "WriteRegStr HKCR '${progid}\\\\DefaultIcon' '' '$INSTDIR\\\\bin\\\\${program},0'\n"
    "WriteRegStr HKCR '${progid}\\\\shell\\\\open\\\\command' '' '\\\"$INSTDIR\\\\bin\\\\${program}\\\" \\\"%1\\\"'\n")
  string(APPEND CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS
    "ReadRegStr $0 HKCR '${extension}' ''\n"
    "StrCmp $0 '${progid}' 0 +2\n"
    "DeleteRegKey HKCR '${extension}'\n"
    "DeleteRegKey HKCR '${progid}'\n")
endforeach()
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_NSIS_IGNORE_LICENSE_PAGE ON)
# A 64-bit installer for 64-bit programs: it lands in the 64-bit Program Files.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")

set(CPACK_PACKAGE_NAME m712)
set(CPACK_PACKAGE_VENDOR ${M712_VENDOR})
set(CPACK_PACKAGE_CONTACT ${M712_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Programs for the M712 transformer test set and resistance meter")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CHECKSUM SHA256)
include(CPack)
