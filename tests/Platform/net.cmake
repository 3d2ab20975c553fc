# The network stand-ins: the line socket against a server in the test, and the service browser
# on the sandbox's avahi-daemon.
tandrel_add_test(tst_LineSocket
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_LineSocket.cpp
  LIBS PlatformNet
  LABELS platform
  TIMEOUT 60)
tandrel_add_test(tst_NetServiceBrowser
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_NetServiceBrowser.cpp
  LIBS PlatformNet
  LABELS platform sandbox
  TIMEOUT 90)
# It adds network interfaces for a while (see tests/support).
tandrel_test_uses_mdns(tst_NetServiceBrowser)
