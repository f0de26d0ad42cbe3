# vorlex_add_test(NAME SOURCES... [LIBS ...])
#   A GoogleTest program whose cases ctest runs one by one.
function(vorlex_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()

# vorlex_add_display_test(NAME SOURCES... [LIBS ...] [OWN_LEAK_SUPPRESSIONS])
#   A GoogleTest program that shows dialogs: linked with wxWidgets, each case
#   run under its own X server when xvfb-run is there (without one, and
#   without a display, the cases skip), with the leak sanitizer's
#   suppressions for the toolkit's system libraries unless the program
#   brings its own.
function(vorlex_add_display_test name)
  cmake_parse_arguments(ARG "OWN_LEAK_SUPPRESSIONS" "" "SOURCES;LIBS" ${ARGN})
  find_program(XVFB_RUN xvfb-run)
  if(XVFB_RUN)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${XVFB_RUN} -a)
  endif()
  set(sources ${ARG_SOURCES})
  if(NOT ARG_OWN_LEAK_SUPPRESSIONS)
    list(APPEND sources ${CMAKE_SOURCE_DIR}/platform/ui/toolkit_leak_suppressions_for_testing.cc)
  endif()
  vorlex_add_test(${name} SOURCES ${sources} LIBS ${ARG_LIBS} ${wxWidgets_LIBRARIES})
  target_include_directories(${name} SYSTEM PRIVATE ${wxWidgets_INCLUDE_DIRS})
  target_compile_definitions(${name} PRIVATE ${wxWidgets_DEFINITIONS})
endfunction()

# vorlex_add_component(NAME SOURCES... [LIBS ...])
#   A component library: a shared library that exports exactly the four
#   server entry points (DllRegisterServer, DllUnregisterServer,
#   DllGetClassObject, DllCanUnloadNow) and nothing else.
function(vorlex_add_component name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LINK_DEPENDS ${CMAKE_SOURCE_DIR}/com_frame/exports.map)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} com_frame vxplatform)
  target_link_options(${name} PRIVATE
    -Wl,--version-script=${CMAKE_SOURCE_DIR}/com_frame/exports.map ${VORLEX_NO_UNDEFINED})
  # Libraries built for the tests only stay out of the installation's list.
  if(NOT CMAKE_CURRENT_SOURCE_DIR MATCHES "/tests(/|$)")
    set_property(GLOBAL APPEND PROPERTY VORLEX_COMPONENTS ${name})
  endif()
endfunction()

# Writes lib/components.list: the file names of the component libraries
# that an installation registers (see tools/vorlex_tmpl/data/component_manifest.h).
function(vorlex_write_component_manifest)
  get_property(components GLOBAL PROPERTY VORLEX_COMPONENTS)
  set(content "")
  foreach(component IN LISTS components)
    string(APPEND content "$<TARGET_FILE_NAME:${component}>\n")
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_LIBRARY_OUTPUT_DIRECTORY}/components.list CONTENT "${content}")
endfunction()

# vorlex_add_dialog_library(NAME SOURCES... [LIBS ...])
#   A library of dialogs over wxWidgets that a component opens only when a
#   dialog is to be shown (platform/ui/ui_library.h), so that the component
#   itself never links the toolkit. It exports only what its sources mark
#   visible, and is installed beside the components.
function(vorlex_add_dialog_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} vxui vxplatform ${wxWidgets_LIBRARIES})
  target_include_directories(${name} SYSTEM PRIVATE ${wxWidgets_INCLUDE_DIRS})
  target_compile_definitions(${name} PRIVATE ${wxWidgets_DEFINITIONS})
  target_link_options(${name} PRIVATE ${VORLEX_NO_UNDEFINED})
  set_property(GLOBAL APPEND PROPERTY VORLEX_DIALOG_LIBRARIES ${name})
endfunction()
