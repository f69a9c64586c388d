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

# A widget library: the folder's sources with moc, on top of the given libraries and Qt Widgets.
function(quorlen_add_ui_library name folder)
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  set(_deps)
  foreach(dep ${ARGN})
    list(APPEND _deps quorlen_${dep})
  endforeach()
  add_library(quorlen_${name} STATIC ${_srcs})
  set_target_properties(quorlen_${name} PROPERTIES AUTOMOC ON)
  target_include_directories(quorlen_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(quorlen_${name} PUBLIC ${_deps} Qt6::Widgets)
  quorlen_warnings(quorlen_${name})
endfunction()

# A test executable per area: every .cpp in the folder, GoogleTest main, one CTest entry per test.
# NO_PRESENTER: below the widgets, notices stay in the queue.
function(quorlen_add_test_dir name)
  cmake_parse_arguments(T "OWN_MAIN;NO_PRESENTER" "" "LIBS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(test_${name} ${_srcs})
  target_link_libraries(test_${name} PRIVATE ${T_LIBS} quorlen_testsupport GTest::gtest GTest::gmock)
  if(NOT T_OWN_MAIN)
    target_link_libraries(test_${name} PRIVATE GTest::gtest_main)
  endif()
  # What the layers post reaches the process's notifier, as in the program.
  if(NOT T_NO_PRESENTER)
    target_sources(test_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/notices/NoticesShown.cpp)
    target_link_libraries(test_${name} PRIVATE quorlen_widgets)
  endif()
  if(QUORLEN_SANITIZE OR QUORLEN_TSAN)
    target_sources(test_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/sanitizer/SanitizerDefaults.cpp)
  endif()
  # Above the platform every test runs in an application context of its own.
  if(TARGET quorlen_shell AND NOT name STREQUAL "platform")
    target_sources(test_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/context/TestContext.cpp)
    target_link_libraries(test_${name} PRIVATE quorlen_shell)
  endif()
  quorlen_warnings(test_${name})
  # One CTest entry per suite (see ListSuites.cmake). A suite may hold a dozen start-up tests, and under
  # the sanitizers the program runs about twice as slow.
  set(_timeout 600)
  if(QUORLEN_SANITIZE OR QUORLEN_TSAN)
    set(_timeout 1200)
  endif()
  set(_suites "${CMAKE_CURRENT_BINARY_DIR}/test_${name}_suites.cmake")
  add_custom_command(TARGET test_${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D TEST_EXECUTABLE=$<TARGET_FILE:test_${name}> -D CTEST_FILE=${_suites}
            -D PREFIX=${name} -D TIMEOUT=${_timeout} -P ${CMAKE_SOURCE_DIR}/cmake/ListSuites.cmake
    BYPRODUCTS ${_suites}
    VERBATIM)
  set(_include "${CMAKE_CURRENT_BINARY_DIR}/test_${name}_include.cmake")
  file(WRITE ${_include}
       "if(EXISTS \"${_suites}\")\n  include(\"${_suites}\")\nelse()\n"
       "  add_test(test_${name}_NOT_BUILT test_${name}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_include})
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
