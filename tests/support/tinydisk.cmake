# TinyDisk (disk/TinyDisk.h): a tiny tmpfs of a test's own in the sandbox's mount namespace, for
# the tests of exports onto a full or read-only disk.
add_library(TandrelTestDisk INTERFACE)
target_include_directories(TandrelTestDisk INTERFACE "${CMAKE_CURRENT_SOURCE_DIR}/disk")
target_link_libraries(TandrelTestDisk INTERFACE Qt6::Core)
