# Tests of the platform layer's small services (defaults, queues, notifications, system events,
# animation, strings and resources).
tandrel_add_test(tst_Defaults SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_Defaults.cpp
  LIBS PlatformCore LABELS platform)
tandrel_add_test(tst_Dispatch SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_Dispatch.cpp
  LIBS PlatformCore LABELS platform)
tandrel_add_test(tst_NotificationCenter SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_NotificationCenter.cpp
  LIBS PlatformCore LABELS platform)
tandrel_add_test(tst_SystemEvents SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_SystemEvents.cpp
  LIBS PlatformCore Qt6::DBus LABELS platform)
tandrel_add_test(tst_AnimationContext SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_AnimationContext.cpp
  LIBS PlatformCore LABELS platform)
tandrel_add_test(tst_ViewAnimator SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ViewAnimator.cpp
  LIBS PlatformWidgets LABELS platform)
# Widgets need a platform plug-in even outside the test sandbox.
set_tests_properties(tst_ViewAnimator PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
tandrel_add_test(tst_Strings SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_Strings.cpp
  LIBS PlatformCore LABELS platform)
tandrel_add_translations(tst_Strings PREFIX /PlatformTest
  TS_FILES ${CMAKE_CURRENT_LIST_DIR}/PlatformTest_de.ts)
