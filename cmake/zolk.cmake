# zolk_test(<target> LABEL <area> SOURCES ... [OWN_MAIN] [LIBS ...] [ENV VAR=value] [PROPERTIES name value ...])
# One GoogleTest program; each test case becomes a CTest test carrying the area label. A program has
# GoogleTest's main unless one of its sources is a main.cpp or OWN_MAIN says a library brings one.
# ENV takes one variable: the test property cannot carry a list through test discovery.
if(ZOLK_SANITIZE)
  # Compiled once, linked into every test program.
  add_library(zolk_sanitizer_defaults OBJECT ${CMAKE_CURRENT_LIST_DIR}/sanitizer_defaults.cpp)
endif()

function(zolk_test target)
  cmake_parse_arguments(T "OWN_MAIN" "LABEL;ENV" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${target} ${T_SOURCES})
  target_link_libraries(${target} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  if(NOT T_OWN_MAIN AND NOT T_SOURCES MATCHES "main\\.cpp")
    target_link_libraries(${target} PRIVATE GTest::gtest_main)
  endif()
  if(ZOLK_SANITIZE)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:zolk_sanitizer_defaults>)
  endif()
  set(props LABELS "${T_LABEL}")
  if(T_ENV)
    list(APPEND props ENVIRONMENT "${T_ENV}")
  endif()
  list(APPEND props ${T_PROPERTIES})
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST PROPERTIES ${props})
endfunction()
