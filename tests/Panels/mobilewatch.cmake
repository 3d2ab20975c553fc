# The iOS and watchOS panels against in-test renderers.
tandrel_add_test(tst_QVMobileVC
  SOURCES "${CMAKE_CURRENT_LIST_DIR}/tst_QVMobileVC.cpp"
          "${CMAKE_CURRENT_LIST_DIR}/FakeMobileWatchRenderers.h"
          "${CMAKE_CURRENT_LIST_DIR}/MobileWatchTestSupport.h"
          "${CMAKE_CURRENT_LIST_DIR}/PanelTestSupport.h"
  LIBS TandrelPanels LABELS panels TIMEOUT 60)
tandrel_add_test(tst_QVWatchVC
  SOURCES "${CMAKE_CURRENT_LIST_DIR}/tst_QVWatchVC.cpp"
          "${CMAKE_CURRENT_LIST_DIR}/FakeMobileWatchRenderers.h"
          "${CMAKE_CURRENT_LIST_DIR}/MobileWatchTestSupport.h"
          "${CMAKE_CURRENT_LIST_DIR}/PanelTestSupport.h"
  LIBS TandrelPanels LABELS panels TIMEOUT 60)

# The same panels with the real renderers from the build tree (skipped without them).
tandrel_add_test(tst_QVMobileWatchPlugIns
  SOURCES "${CMAKE_CURRENT_LIST_DIR}/tst_QVMobileWatchPlugIns.cpp"
          "${CMAKE_CURRENT_LIST_DIR}/MobileWatchTestSupport.h"
          "${CMAKE_CURRENT_LIST_DIR}/PanelTestSupport.h"
  LIBS TandrelPanels LABELS panels TIMEOUT 120)
# Its exports announce themselves on the sandbox's one session bus, where other tests count the
# notifications their own fakes receive.
tandrel_test_uses_fake_desktop_services(tst_QVMobileWatchPlugIns)
foreach(renderer QVMobileRenderer QVWatchRenderer)
  if(TARGET ${renderer})
    add_dependencies(tst_QVMobileWatchPlugIns ${renderer})
  endif()
endforeach()

# Quitting with the real iOS renderer's panel open ends the process.
tandrel_add_test(tst_PanelTeardown
  SOURCES "${CMAKE_CURRENT_LIST_DIR}/tst_PanelTeardown.cpp"
          "${CMAKE_CURRENT_LIST_DIR}/MobileWatchTestSupport.h"
          "${CMAKE_CURRENT_LIST_DIR}/PanelTestSupport.h"
  LIBS TandrelPanels LABELS panels TIMEOUT 90)
if(TARGET QVMobileRenderer)
  add_dependencies(tst_PanelTeardown QVMobileRenderer)
endif()
