# veltrow_library(NAME <target> DIR <folder> DEPS <targets...>)
# One static library per subsystem folder, from every .cpp in it; headers are included as
# "folder/file.h" relative to src/.
function(veltrow_library)
  cmake_parse_arguments(V "" "NAME" "DEPS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(_sources)
    add_library(${V_NAME} STATIC ${_sources})
    target_include_directories(${V_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${V_NAME} PUBLIC ${V_DEPS})
  else()
    add_library(${V_NAME} INTERFACE)
    target_include_directories(${V_NAME} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${V_NAME} INTERFACE ${V_DEPS})
  endif()
endfunction()

# veltrow_tests(DEPS <targets...>)
# Every *_test.cpp in the calling folder becomes its own test program, so a unit's tests
# build and run on their own.
function(veltrow_tests)
  cmake_parse_arguments(V "" "" "DEPS" ${ARGN})
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(GLOB _support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp)
  file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" _prefix "${_rel}")
  foreach(_test ${_tests})
    get_filename_component(_name ${_test} NAME_WE)
    set(_target test_${_prefix}_${_name})
    add_executable(${_target} ${_test} ${_support})
    target_include_directories(${_target} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${_target} PRIVATE ${V_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${_target} PRIVATE
      VELTROW_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
      VELTROW_RESOURCES="${PROJECT_SOURCE_DIR}/resources")
    gtest_discover_tests(${_target} DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endforeach()
endfunction()
