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
