# Where pop-ups go against their anchors, always on the screen.
tandrel_add_test(tst_PopupPlacement SOURCES "${CMAKE_CURRENT_LIST_DIR}/tst_PopupPlacement.cpp"
  LIBS PlatformWidgets LABELS platform TIMEOUT 30)
