# zolk_test(<target> LABEL <area> SOURCES ... [LIBS ...] [ENV ...])
# One GoogleTest program; each test case becomes a CTest test carrying the area label.
function(zolk_test target)
  cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${target} ${T_SOURCES})
  target_link_libraries(${target} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  if(NOT T_SOURCES MATCHES "main\\.cpp")
    target_link_libraries(${target} PRIVATE GTest::gtest_main)
  endif()
  set(env ${T_ENV}
      "ASAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1:detect_leaks=1:suppressions=${CMAKE_SOURCE_DIR}/tests/asan.supp"
      "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp"
      "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  # The property takes one list; escape it so each variable stays a separate entry.
  string(REPLACE ";" "\\;" env "${env}")
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS "${T_LABEL}" ENVIRONMENT "${env}")
endfunction()
