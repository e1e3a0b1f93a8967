# qv_app_gtest(<target> [LIBS <target>...])
# As qv_gtest, for the main program's tests. Each test runs twice: on Qt's
# offscreen platform, and (name suffix ".desktop") on a desktop of its own,
# Xvfb with openbox and a notification area (desktop_display.h). Under the
# sanitizer build a LeakSanitizer suppressions file covers leaks inside Qt
# and the libraries it loads (never our own code). Child processes the tests
# start inherit the same environment.
set(QV_APP_TEST_LSAN "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:print_suppressions=0")

if(NOT TARGET qv_app_test_support)
  add_library(qv_app_test_support STATIC
    ${CMAKE_CURRENT_LIST_DIR}/child_process.cpp
    ${CMAKE_CURRENT_LIST_DIR}/desktop_display.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dial_up_provider.cpp
    ${CMAKE_CURRENT_LIST_DIR}/name_squatter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screen_pixels.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qt_pump.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sample_content.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scripted_engine.cpp)
  target_link_libraries(qv_app_test_support PUBLIC quorvane_app qv_test_support PkgConfig::QV_XCB)
  target_compile_definitions(qv_app_test_support PRIVATE QV_BINARY_DIR="${PROJECT_BINARY_DIR}"
    FAKE_DIALUP_PROVIDER="$<TARGET_FILE:fake_dialup_provider>")
  target_link_libraries(qv_app_test_support PUBLIC dl)
  add_dependencies(qv_app_test_support fake_dialup_provider)
endif()

function(qv_app_gtest name)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${A_LIBS} qv_app_test_support qv_test_support GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QV_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # Each property holds one value: gtest_discover_tests does not keep a ";"
  # inside a property value.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300 ENVIRONMENT "${QV_APP_TEST_LSAN}"
               ENVIRONMENT_MODIFICATION "QT_QPA_PLATFORM=set:offscreen")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_SUFFIX .desktop
    PROPERTIES TIMEOUT 300 ENVIRONMENT "${QV_APP_TEST_LSAN}"
               ENVIRONMENT_MODIFICATION "QV_TEST_DESKTOP=set:1")
endfunction()
