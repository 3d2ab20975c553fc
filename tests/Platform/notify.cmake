# Notifications and revealing files, against fakes of the notification server and the file
# manager on the session bus (the sandbox's private one).
tandrel_add_test(tst_UserNotificationCenter
  SOURCES tst_UserNotificationCenter.cpp
  LIBS PlatformCore TandrelTestFakes Qt6::DBus
  LABELS dbus
  TIMEOUT 30)
tandrel_add_test(tst_Workspace
  SOURCES tst_Workspace.cpp
  LIBS PlatformCore TandrelTestFakes Qt6::DBus Qt6::Gui
  LABELS dbus
  TIMEOUT 30)
tandrel_test_uses_fake_desktop_services(tst_UserNotificationCenter tst_Workspace)
