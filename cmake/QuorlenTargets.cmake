# One static library per subsystem folder. Sources are globbed so that work on
# different subsystems never edits the same list.
function(quorlen_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(QUORLEN_WERROR)
    # GCC's maybe-uninitialized misfires on std::optional at -O2; it stays a warning.
    target_compile_options(${target} PRIVATE -Werror -Wno-error=maybe-uninitialized)
  endif()
endfunction()

function(quorlen_add_subsystem name)
  quorlen_add_folder_library(${name} ${name} ${ARGN})
endfunction()

function(quorlen_add_folder_library name folder)
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  set(_deps)
  foreach(dep ${ARGN})
    list(APPEND _deps quorlen_${dep})
  endforeach()
  if(_srcs)
    add_library(quorlen_${name} STATIC ${_srcs})
    target_include_directories(quorlen_${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(quorlen_${name} PUBLIC ${_deps})
    quorlen_warnings(quorlen_${name})
  else()
    add_library(quorlen_${name} INTERFACE)
    target_include_directories(quorlen_${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(quorlen_${name} INTERFACE ${_deps})
  endif()
endfunction()

# A test executable per area: every .cpp in the folder, GoogleTest main, one CTest entry per test.
function(quorlen_add_test_dir name)
  cmake_parse_arguments(T "OWN_MAIN" "" "LIBS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(test_${name} ${_srcs})
  target_link_libraries(test_${name} PRIVATE ${T_LIBS} quorlen_testsupport GTest::gtest GTest::gmock)
  if(NOT T_OWN_MAIN)
    target_link_libraries(test_${name} PRIVATE GTest::gtest_main)
  endif()
  quorlen_warnings(test_${name})
  gtest_discover_tests(test_${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
endfunction()

# Adds libraries to a subsystem whether it has sources yet or not.
function(quorlen_link_external target)
  get_target_property(_type ${target} TYPE)
  if(_type STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(${target} INTERFACE ${ARGN})
  else()
    target_link_libraries(${target} PUBLIC ${ARGN})
  endif()
endfunction()
