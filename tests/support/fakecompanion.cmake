# The fake companion device (FakeCompanion): a library for the device link's tests, and the
# program `fake-companion` to try the pairing window by hand (build/tests/fake-companion).
add_library(TandrelFakeCompanion STATIC
  ${CMAKE_CURRENT_LIST_DIR}/fakecompanion/FakeCompanion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fakecompanion/FakeCompanion.h)
tandrel_target_defaults(TandrelFakeCompanion)
target_include_directories(TandrelFakeCompanion PUBLIC "${CMAKE_CURRENT_LIST_DIR}/fakecompanion")
target_link_libraries(TandrelFakeCompanion PUBLIC Qt6::Network PRIVATE PlatformNet PkgConfig::AVAHI)

add_executable(fake-companion ${CMAKE_CURRENT_LIST_DIR}/fakecompanion/main.cpp)
tandrel_target_defaults(fake-companion)
target_link_libraries(fake-companion PRIVATE TandrelFakeCompanion)
set_target_properties(fake-companion PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY "${TANDREL_TEST_BIN_DIR}" BUILD_WITH_INSTALL_RPATH OFF)
