# The iOS and watchOS panels against in-test renderers.
tandrel_add_test(tst_QVMobileVC
  SOURCES "${CMAKE_CURRENT_LIST_DIR}/tst_QVMobileVC.cpp"
          "${CMAKE_CURRENT_LIST_DIR}/FakeMobileWatchRenderers.h"
          "${CMAKE_CURRENT_LIST_DIR}/MobileWatchTestSupport.h"
          "${CMAKE_CURRENT_LIST_DIR}/PanelTestSupport.h"
  LIBS TandrelShell LABELS panels TIMEOUT 60)
tandrel_add_test(tst_QVWatchVC
  SOURCES "${CMAKE_CURRENT_LIST_DIR}/tst_QVWatchVC.cpp"
          "${CMAKE_CURRENT_LIST_DIR}/FakeMobileWatchRenderers.h"
          "${CMAKE_CURRENT_LIST_DIR}/MobileWatchTestSupport.h"
          "${CMAKE_CURRENT_LIST_DIR}/PanelTestSupport.h"
  LIBS TandrelShell LABELS panels TIMEOUT 60)
