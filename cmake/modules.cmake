# Helpers shared by the module folders.

# qv_module(<target> DIRS <folder>... [DEPS <target>...])
# A static library of every .cpp directly in the given folders. A folder with
# no sources yet gives an interface library, so the tree builds at every step.
function(qv_module name)
  cmake_parse_arguments(A "" "" "DIRS;DEPS" ${ARGN})
  set(sources)
  foreach(dir ${A_DIRS})
    file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${A_DEPS})
    target_compile_definitions(${name} PRIVATE BRONTEL_BUILDING)
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${A_DEPS})
  endif()
endfunction()

# qv_gtest(<target> [LIBS <target>...])
# One test program of every .cpp in the calling folder, registered with ctest
# one case at a time. Tests run with the build's bin folder as working folder.
find_package(GTest REQUIRED)
include(GoogleTest)
function(qv_gtest name)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${A_LIBS} qv_test_support GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QV_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# qv_fuzz(<name> SOURCE <file> LIBS <target>... [SEEDS <folder>])
# A libFuzzer target and a ctest entry "fuzz.<name>" that runs it for a
# bounded time (QV_FUZZ_SECONDS, default 30) over a copy of its seed corpus.
set(QV_FUZZ_SECONDS 30 CACHE STRING "Seconds each fuzz target runs under ctest")
function(qv_fuzz name)
  cmake_parse_arguments(A "" "SOURCE;SEEDS" "LIBS" ${ARGN})
  add_executable(fuzz_${name} ${A_SOURCE})
  target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(fuzz_${name} PRIVATE ${A_LIBS})
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/corpus_${name})
  add_test(NAME fuzz.${name}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
            ${PROJECT_SOURCE_DIR}/fuzz/run-fuzzer.sh $<TARGET_FILE:fuzz_${name}>
            ${corpus} "${A_SEEDS}" ${QV_FUZZ_SECONDS})
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 600)
endfunction()

# qv_add_subfolders()
# Adds every sub-folder of the calling folder that has a CMakeLists.txt, so a
# new test, benchmark or fuzz folder needs no line anywhere else.
function(qv_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
