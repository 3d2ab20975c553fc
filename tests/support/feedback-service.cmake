# The fake feedback service (HTTP and HTTPS on loopback), for the tests of the HTTP session and
# the feedback upload, and as a program for trying the feedback window by hand.
add_library(TandrelFakeFeedbackService STATIC
  "${CMAKE_CURRENT_LIST_DIR}/feedback/FakeFeedbackService.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/feedback/FakeFeedbackService.h")
tandrel_target_defaults(TandrelFakeFeedbackService)
target_include_directories(TandrelFakeFeedbackService PUBLIC "${CMAKE_CURRENT_LIST_DIR}/feedback")
target_link_libraries(TandrelFakeFeedbackService PUBLIC Qt6::Network)

add_executable(fake-feedback-service "${CMAKE_CURRENT_LIST_DIR}/feedback/main.cpp")
tandrel_target_defaults(fake-feedback-service)
target_link_libraries(fake-feedback-service PRIVATE TandrelFakeFeedbackService)
set_target_properties(fake-feedback-service PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${TANDREL_TEST_BIN_DIR}")
