# Writes one CTest entry per test suite of a GoogleTest program: each suite runs in one process of its own,
# so a suite pays the program's start and the sanitizers' exit check once, not once per test.
# -D TEST_EXECUTABLE=... -D CTEST_FILE=... -D PREFIX=... -D TIMEOUT=...
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${TEST_EXECUTABLE} --gtest_list_tests
  OUTPUT_VARIABLE _listing
  RESULT_VARIABLE _result
  TIMEOUT 60)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} could not list its tests (${_result}):\n${_listing}")
endif()
string(REPLACE ";" "\\;" _listing "${_listing}")
string(REPLACE "\n" ";" _lines "${_listing}")
set(_content "")
set(_suite "")
set(_runs FALSE)
macro(_flush)
  if(_suite AND _runs)
    string(APPEND _content
      "add_test([==[${PREFIX}:${_suite}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${_suite}.*]==])\n"
      "set_tests_properties([==[${PREFIX}:${_suite}]==] PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen"
      " TIMEOUT ${TIMEOUT})\n")
  endif()
endmacro()
foreach(_line IN LISTS _lines)
  if(_line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    _flush()
    set(_suite "${CMAKE_MATCH_1}")
    set(_runs FALSE)
  elseif(_line MATCHES "^  ([^ ]+)" AND NOT CMAKE_MATCH_1 MATCHES "^DISABLED_" AND NOT _suite MATCHES "(^|/)DISABLED_")
    set(_runs TRUE)
  endif()
endforeach()
_flush()
file(WRITE "${CTEST_FILE}" "${_content}")
