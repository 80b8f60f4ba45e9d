# The Windows build (cmake/toolchains/mingw-w64-x86_64.cmake, tools/windows.sh):
# quenvara.exe as a GUI program with its icon, manifest and version
# information; what it needs beside it, as the install component "Windows"
# (the program, Qt's DLLs and plugins, the MinGW runtime, the licence and the
# third-party notices), from which tools/windows.sh makes the installer and
# the zip:
#   cmake --install <build> --component Windows --prefix <folder>
# Included from the top-level CMakeLists.txt once the program's target
# exists; the Windows build's own tests are in tests/windows.

set(QUENVARA_WINDOWS_PUBLISHER "The Quenvara developers")
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE licence_lines)
list(GET licence_lines 0 QUENVARA_WINDOWS_LICENCE)
list(FILTER licence_lines INCLUDE REGEX "^Copyright ")
list(GET licence_lines 0 QUENVARA_WINDOWS_COPYRIGHT)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
# Read by tools/windows.sh, which names the artefacts by it.
file(WRITE ${PROJECT_BINARY_DIR}/windows-version.txt "${PROJECT_VERSION}\n")

if(QUENVARA_BUILD_APP)
  # No console window opens beside it.
  set_target_properties(quenvara PROPERTIES WIN32_EXECUTABLE ON)
  # The interface font where Windows' own is missing, and the command line's
  # answers where a user of Windows sees them (main.cpp).
  get_target_property(window_library Quenvara::window ALIASED_TARGET)
  target_sources(${window_library} PRIVATE ${PROJECT_SOURCE_DIR}/app/windows/InterfaceFont.cpp
                                           ${PROJECT_SOURCE_DIR}/app/windows/ConsoleAnswer.cpp)

  # The icon, from the desktop's pictures, every size in one .ico.
  find_program(QUENVARA_MAGICK NAMES magick convert REQUIRED)
  set(icon_sizes 16 32 48 64 128 256)
  set(icon_pictures "")
  foreach(size IN LISTS icon_sizes)
    list(APPEND icon_pictures ${PROJECT_SOURCE_DIR}/packaging/icons/net.quenvara.Quenvara-${size}.png)
  endforeach()
  set(QUENVARA_WINDOWS_ICON ${PROJECT_BINARY_DIR}/windows/quenvara.ico)
  # Made when CMake runs, which it does again when a picture changes.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${icon_pictures})
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/windows)
  execute_process(COMMAND ${QUENVARA_MAGICK} ${icon_pictures} ${QUENVARA_WINDOWS_ICON}
                  COMMAND_ERROR_IS_FATAL ANY)
  set(QUENVARA_WINDOWS_MANIFEST ${PROJECT_BINARY_DIR}/windows/quenvara.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/app/windows/quenvara.manifest.in ${QUENVARA_WINDOWS_MANIFEST} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/app/windows/quenvara.rc.in ${PROJECT_BINARY_DIR}/windows/quenvara.rc @ONLY)
  target_sources(quenvara PRIVATE ${PROJECT_BINARY_DIR}/windows/quenvara.rc)
  set_source_files_properties(${PROJECT_BINARY_DIR}/windows/quenvara.rc DIRECTORY ${PROJECT_SOURCE_DIR}/app
                              PROPERTIES OBJECT_DEPENDS "${QUENVARA_WINDOWS_ICON};${QUENVARA_WINDOWS_MANIFEST}")
  # Qt's targets here as well as in app/, where the program found them, with
  # the plugins' targets, which are deployed beside it: Debian's Qt 6.8 leaves
  # them out unless asked for.
  set(QT_SKIP_AUTO_PLUGIN_INCLUSION OFF)
  find_package(Qt6 REQUIRED COMPONENTS Widgets)
  # The Windows style: qwindowsvistastyle up to Qt 6.6, qmodernwindowsstyle
  # (which draws the Windows 11 look as well) from Qt 6.7 on.
  set(QUENVARA_WINDOWS_STYLE_PLUGIN "")
  foreach(style IN ITEMS QModernWindowsStylePlugin QWindowsVistaStylePlugin)
    if(TARGET Qt6::${style})
      set(QUENVARA_WINDOWS_STYLE_PLUGIN Qt6::${style})
      break()
    endif()
  endforeach()
  if(NOT TARGET Qt6::QWindowsIntegrationPlugin OR NOT QUENVARA_WINDOWS_STYLE_PLUGIN)
    message(FATAL_ERROR "Qt ${Qt6_VERSION} in ${QT6_INSTALL_PREFIX} lacks the Windows platform "
                        "plugin or the Windows style plugin")
  endif()
  # The style's file name, for the notices.
  get_target_property(style_file ${QUENVARA_WINDOWS_STYLE_PLUGIN} IMPORTED_LOCATION_RELEASE)
  if(NOT style_file)
    get_target_property(style_file ${QUENVARA_WINDOWS_STYLE_PLUGIN} IMPORTED_LOCATION)
  endif()
  get_filename_component(QUENVARA_WINDOWS_STYLE_FILE "${style_file}" NAME)
  # The program and what it needs beside it, as Qt's deployment lays it out:
  # the DLLs next to the .exe, the platform and style plugins in folders of
  # their own.
  install(TARGETS quenvara RUNTIME DESTINATION . COMPONENT Windows)
  foreach(module IN ITEMS Core Gui Widgets)
    install(FILES $<TARGET_FILE:Qt6::${module}> DESTINATION . COMPONENT Windows)
  endforeach()
  install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms COMPONENT Windows)
  install(FILES $<TARGET_FILE:${QUENVARA_WINDOWS_STYLE_PLUGIN}> DESTINATION styles COMPONENT Windows)
  foreach(runtime IN ITEMS libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
                    OUTPUT_VARIABLE runtime_path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${runtime_path}" OR NOT EXISTS "${runtime_path}")
      message(FATAL_ERROR "The compiler does not know where ${runtime} is")
    endif()
    install(FILES ${runtime_path} DESTINATION . COMPONENT Windows)
  endforeach()

  # The licence and the notices of what is shipped with it: Qt under the
  # LGPL 3.0, with where its source came from (tools/windows.sh keeps Debian's
  # source package's names and copyright file beside the Qt it built), and the
  # MinGW runtime's, with Debian's copyright files for them.
  set(qt_notes ${QT6_INSTALL_PREFIX}/debian-source)
  set(QUENVARA_QT_SOURCE_VERSION "${Qt6_VERSION}")
  set(QUENVARA_QT_SOURCE_FILES "(the qt6-base source package of the Debian release used to build)")
  if(EXISTS ${qt_notes}/version AND EXISTS ${qt_notes}/files)
    file(STRINGS ${qt_notes}/version QUENVARA_QT_SOURCE_VERSION LIMIT_COUNT 1)
    file(STRINGS ${qt_notes}/files qt_source_files)
    list(JOIN qt_source_files "\n    " QUENVARA_QT_SOURCE_FILES)
    install(FILES ${qt_notes}/LICENSES/LGPL-3.0-only.txt ${qt_notes}/LICENSES/GPL-3.0-only.txt
            DESTINATION licenses/Qt COMPONENT Windows)
    install(FILES ${qt_notes}/copyright DESTINATION licenses/Qt RENAME debian-copyright.txt
            COMPONENT Windows)
  endif()
  foreach(runtime_notes IN ITEMS GCC:gcc-mingw-w64-base MinGW-w64:mingw-w64-x86-64-dev)
    string(REPLACE ":" ";" runtime_notes ${runtime_notes})
    list(GET runtime_notes 0 name)
    list(GET runtime_notes 1 package)
    if(EXISTS /usr/share/doc/${package}/copyright)
      install(FILES /usr/share/doc/${package}/copyright DESTINATION licenses/${name}
              RENAME debian-copyright.txt COMPONENT Windows)
    endif()
  endforeach()
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/THIRD-PARTY-NOTICES.txt.in
                 ${PROJECT_BINARY_DIR}/windows/THIRD-PARTY-NOTICES.txt @ONLY NEWLINE_STYLE CRLF)
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence_text)
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/windows/LICENSE.txt CONTENT "${licence_text}"
       @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${PROJECT_BINARY_DIR}/windows/LICENSE.txt
                ${PROJECT_BINARY_DIR}/windows/THIRD-PARTY-NOTICES.txt
          DESTINATION . COMPONENT Windows)
  # The installer's and the Start menu's icon.
  install(FILES ${QUENVARA_WINDOWS_ICON} DESTINATION . COMPONENT Windows)
endif()
