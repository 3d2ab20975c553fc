# The HTTP session against the fake feedback service on loopback (HTTP, and HTTPS with a
# certificate the test makes with openssl).
tandrel_add_test(tst_HttpSession
  SOURCES tst_HttpSession.cpp
  LIBS PlatformNet TandrelFakeFeedbackService
  LABELS platform
  TIMEOUT 60)
