# What `cmake --install BUILD [--prefix DIR]` lays out:
#
#   bin/vorlex-tmpl                 the command-line program
#   lib/                            the component libraries, the platform libraries they
#                                   load, the libraries opened on demand (dialogs,
#                                   libvxdocuments.so: the document parsers), and
#                                   components.list (what `vorlex-tmpl install` registers)
#   lib/cmake/VorlexTDX/            the package for clients: find_package(VorlexTDX) gives
#                                   the imported target VorlexTDX::platform
#   include/vorlex/                 the headers a client compiles against, at their paths in
#                                   the checkout ("idl/...", "platform/com/...")
#   share/vorlex/demo/              the demo data (the checkout's data/ as it stands)
#   lib/pkgconfig/vorlex-tdx.pc     the same for pkg-config (prefix found from the file)
#   lib/*.chm                       the help files of the dialogs, beside their libraries
#   share/man/man1/vorlex-tmpl.1    the man page, made from the program's help
#   share/bash-completion/completions/vorlex-tmpl
#
# The libraries that programs and clients link (libvxplatform, libvxui,
# libidiomkit) carry a versioned SONAME (libvxplatform.so.5, the major
# version): an incompatible release gets a new major number. The component
# libraries do not: they are loaded by their file names from the registry,
# their help files are named after them, and `install` registers exactly the
# names components.list holds, so their names stay "libNAME.so".
#
# Programs find the libraries through RPATH $ORIGIN/../lib, libraries each other through
# $ORIGIN, so the tree works wherever it is put; the program has that RPATH in the build
# tree as well. Included once, at the end of the top
# CMakeLists.txt, after every target exists. Test-only libraries are never installed.
include(CMakePackageConfigHelpers)

set(VORLEX_INSTALL_BINDIR bin)
set(VORLEX_INSTALL_LIBDIR lib)
set(VORLEX_INSTALL_INCLUDEDIR include/vorlex)
set(VORLEX_INSTALL_DEMODIR share/vorlex/demo)
set(VORLEX_INSTALL_PACKAGEDIR ${VORLEX_INSTALL_LIBDIR}/cmake/VorlexTDX)

# --- Programs and libraries ---

# The components are those that components.list names (the same global list), so the
# installed list and the installed files always agree.
get_property(vorlex_installed_components GLOBAL PROPERTY VORLEX_COMPONENTS)
set(vorlex_installed_libraries ${vorlex_installed_components})
foreach(platform_library IN ITEMS vxplatform vxui idiomkit)
  if(TARGET ${platform_library})
    list(APPEND vorlex_installed_libraries ${platform_library})
  endif()
endforeach()
# The dialog libraries, which the components open from this folder on demand.
get_property(vorlex_dialog_libraries GLOBAL PROPERTY VORLEX_DIALOG_LIBRARIES)
list(APPEND vorlex_installed_libraries ${vorlex_dialog_libraries})
# The other libraries opened from that folder on demand (the document parsers).
get_property(vorlex_on_demand_libraries GLOBAL PROPERTY VORLEX_ON_DEMAND_LIBRARIES)
list(APPEND vorlex_installed_libraries ${vorlex_on_demand_libraries})

foreach(linked_library IN ITEMS vxplatform vxui idiomkit)
  if(TARGET ${linked_library})
    set_target_properties(${linked_library} PROPERTIES
      VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
  endif()
endforeach()
set_target_properties(${vorlex_installed_libraries} PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS ${vorlex_installed_libraries}
  LIBRARY DESTINATION ${VORLEX_INSTALL_LIBDIR})
install(FILES ${CMAKE_LIBRARY_OUTPUT_DIRECTORY}/components.list
  DESTINATION ${VORLEX_INSTALL_LIBDIR})
# The help files beside the libraries that open them (help/CMakeLists.txt).
get_property(vorlex_help_files GLOBAL PROPERTY VORLEX_HELP_FILES)
if(vorlex_help_files)
  install(FILES ${vorlex_help_files} DESTINATION ${VORLEX_INSTALL_LIBDIR})
endif()

if(TARGET vorlex-tmpl)
  # The program has the installed RPATH in the build tree too (bin/ and lib/
  # lie side by side there as well): a build-tree RPATH that install
  # rewrites ends in an empty entry, which has the loader look for every
  # system library in the current folder first.
  set_target_properties(vorlex-tmpl PROPERTIES
    INSTALL_RPATH "$ORIGIN/../${VORLEX_INSTALL_LIBDIR}"
    BUILD_WITH_INSTALL_RPATH ON)
  install(TARGETS vorlex-tmpl RUNTIME DESTINATION ${VORLEX_INSTALL_BINDIR})
endif()

# --- Client headers ---

# vorlex_collect_included_headers(OUT header...)
#   The headers given (paths relative to the top of the checkout) and every project header
#   they include with #include "...", transitively. Configuring runs again when one of them
#   changes, so a new include is picked up.
function(vorlex_collect_included_headers out)
  set(pending ${ARGN})
  set(collected "")
  while(pending)
    list(POP_FRONT pending header)
    if(header IN_LIST collected)
      continue()
    endif()
    list(APPEND collected ${header})
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY
      CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${header})
    file(STRINGS ${CMAKE_SOURCE_DIR}/${header} include_lines
      REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(line IN LISTS include_lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
      if(EXISTS ${CMAKE_SOURCE_DIR}/${included})
        list(APPEND pending ${included})
      else()
        message(WARNING "${header} includes \"${included}\", which is not a path from the "
                        "top of the checkout; it is not installed")
      endif()
    endforeach()
  endwhile()
  list(SORT collected)
  set(${out} ${collected} PARENT_SCOPE)
endfunction()

# The interfaces and identifiers, and what a client needs to create and hold objects and
# to turn strings into BSTRs and back.
file(GLOB vorlex_interface_headers CONFIGURE_DEPENDS
  RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/idl/*.h)
vorlex_collect_included_headers(vorlex_client_headers
  ${vorlex_interface_headers}
  platform/com/co_create.h
  platform/com/com_ptr.h
  platform/com/bstr_convert.h)
foreach(header IN LISTS vorlex_client_headers)
  get_filename_component(header_folder ${header} DIRECTORY)
  install(FILES ${CMAKE_SOURCE_DIR}/${header}
    DESTINATION ${VORLEX_INSTALL_INCLUDEDIR}/${header_folder})
endforeach()

# --- Demo data ---

if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/data)
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${VORLEX_INSTALL_DEMODIR})
endif()

# --- Package for clients ---

# The configuration is configured for relocation first, then generated, so that it names
# the platform library by its real file name.
configure_package_config_file(
  ${CMAKE_SOURCE_DIR}/cmake/VorlexTDXConfig.cmake.in
  ${CMAKE_BINARY_DIR}/package/VorlexTDXConfig.cmake.configured
  INSTALL_DESTINATION ${VORLEX_INSTALL_PACKAGEDIR}
  PATH_VARS VORLEX_INSTALL_BINDIR VORLEX_INSTALL_LIBDIR VORLEX_INSTALL_INCLUDEDIR
            VORLEX_INSTALL_DEMODIR)
file(GENERATE
  OUTPUT ${CMAKE_BINARY_DIR}/package/VorlexTDXConfig.cmake
  INPUT ${CMAKE_BINARY_DIR}/package/VorlexTDXConfig.cmake.configured)
write_basic_package_version_file(
  ${CMAKE_BINARY_DIR}/package/VorlexTDXConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${CMAKE_BINARY_DIR}/package/VorlexTDXConfig.cmake
  ${CMAKE_BINARY_DIR}/package/VorlexTDXConfigVersion.cmake
  DESTINATION ${VORLEX_INSTALL_PACKAGEDIR})

# --- pkg-config ---

configure_file(${CMAKE_SOURCE_DIR}/cmake/vorlex-tdx.pc.in ${CMAKE_BINARY_DIR}/package/vorlex-tdx.pc
  @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/package/vorlex-tdx.pc
  DESTINATION ${VORLEX_INSTALL_LIBDIR}/pkgconfig)

# --- Man page and shell completion ---

if(TARGET vorlex-tmpl)
  find_program(HELP2MAN help2man)
  if(HELP2MAN)
    set(vorlex_man_page ${CMAKE_BINARY_DIR}/share/man/man1/vorlex-tmpl.1)
    add_custom_command(OUTPUT ${vorlex_man_page}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/share/man/man1
      COMMAND bash ${CMAKE_SOURCE_DIR}/cmake/make_man_page.sh $<TARGET_FILE:vorlex-tmpl>
              ${PROJECT_VERSION} ${CMAKE_SOURCE_DIR}/cmake/vorlex-tmpl.h2m ${vorlex_man_page}
      DEPENDS vorlex-tmpl ${CMAKE_SOURCE_DIR}/cmake/make_man_page.sh
              ${CMAKE_SOURCE_DIR}/cmake/vorlex-tmpl.h2m
      COMMENT "Making the man page of vorlex-tmpl from its help"
      VERBATIM)
    add_custom_target(vorlex_tmpl_man_page ALL DEPENDS ${vorlex_man_page})
    install(FILES ${vorlex_man_page} DESTINATION share/man/man1)
  else()
    message(WARNING "help2man not found: the man page of vorlex-tmpl is not made "
                    "(scripts/install-deps.sh installs it)")
  endif()
  install(FILES ${CMAKE_SOURCE_DIR}/cmake/vorlex-tmpl.bash-completion
    DESTINATION share/bash-completion/completions RENAME vorlex-tmpl)
endif()
