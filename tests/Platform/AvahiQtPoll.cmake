# The Avahi poll adapter: watches and timeouts on the Qt event loop.
tandrel_add_test(tst_AvahiQtPoll
  SOURCES tst_AvahiQtPoll.cpp
  LIBS PlatformNet PkgConfig::AVAHI
  LABELS platform
  TIMEOUT 30)
# Qt has two event dispatchers on Linux (glib's, the default, and its own, which is stricter
# about notifiers sharing a descriptor); the adapter must work on both.
add_test(NAME tst_AvahiQtPoll_unixdispatcher COMMAND tst_AvahiQtPoll)
set_tests_properties(tst_AvahiQtPoll_unixdispatcher PROPERTIES
  ENVIRONMENT QT_NO_GLIB=1 TIMEOUT 30 LABELS platform)
