include(GNUInstallDirs)

# Helpers shared by every module. Sources are globbed per folder so that a new
# file in a module needs no edit here; CONFIGURE_DEPENDS re-runs the glob.

# strova_module(NAME DIR [DEPS ...] [PUBLIC_LIBS ...])
# One static library per folder; headers are included as "engine/core/Foo.h".
function(strova_module name)
  cmake_parse_arguments(M "" "DIR" "DEPS" ${ARGN})
  if(NOT M_DIR)
    set(M_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${M_DIR}/*.cpp)
  file(GLOB_RECURSE hdrs CONFIGURE_DEPENDS ${M_DIR}/*.h)
  if(srcs)
    add_library(${name} STATIC ${srcs} ${hdrs})
    target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}> $<INSTALL_INTERFACE:include>)
    target_link_libraries(${name} PUBLIC ${M_DEPS})
  else()
    add_library(${name} INTERFACE ${hdrs})
    target_include_directories(${name} INTERFACE $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}> $<INSTALL_INTERFACE:include>)
    target_link_libraries(${name} INTERFACE ${M_DEPS})
  endif()
  # The engine's modules are what other projects build on (find_package(Strova)).
  if(name MATCHES "^engine_")
    strova_install_library(${name} ${M_DIR})
  endif()
endfunction()

# strova_install_library(TARGET DIR): the library and the headers of DIR, in
# the export set behind find_package(Strova), as Strova::TARGET.
function(strova_install_library target dir)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${dir})
  install(TARGETS ${target} EXPORT StrovaTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development
          INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  install(DIRECTORY ${dir}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${rel} COMPONENT Development
          FILES_MATCHING PATTERN "*.h")
endfunction()

# strova_test(NAME DIR DEPS ...): one GoogleTest program per module folder.
function(strova_test name)
  cmake_parse_arguments(T "" "DIR" "DEPS" ${ARGN})
  if(NOT T_DIR)
    set(T_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${T_DIR}/*.cpp)
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${T_DEPS} strova_test_support GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "STROVA_SOURCE_DIR=${CMAKE_SOURCE_DIR};STROVA_HEADLESS=1")
endfunction()

# strova_bench(NAME SOURCES ... DEPS ...)
function(strova_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_DEPS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# strova_prototype(TARGET NAMESPACE [DEPS ...]): one prototype game's library.
# Its folder holds Registration.h declaring NAMESPACE::RegisterTypes(TypeRegistry&);
# the app calls every one of them through a generated list.
function(strova_prototype target ns)
  cmake_parse_arguments(P "" "" "DEPS" ${ARGN})
  strova_module(${target} DIR ${CMAKE_CURRENT_SOURCE_DIR} DEPS strova ${P_DEPS})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY STROVA_PROTOTYPE_TARGETS ${target})
  set_property(GLOBAL APPEND PROPERTY STROVA_PROTOTYPE_HEADERS "${rel}/Registration.h")
  set_property(GLOBAL APPEND PROPERTY STROVA_PROTOTYPE_NAMESPACES ${ns})
endfunction()
