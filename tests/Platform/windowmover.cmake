tandrel_add_test(tst_BackgroundWindowMover
  SOURCES "${CMAKE_CURRENT_LIST_DIR}/tst_BackgroundWindowMover.cpp"
  LIBS PlatformWidgets LABELS platform TIMEOUT 30)
