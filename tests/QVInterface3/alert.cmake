tandrel_add_test(tst_QVAlert SOURCES "${CMAKE_CURRENT_LIST_DIR}/tst_QVAlert.cpp"
  LIBS QVInterface3 LABELS interface TIMEOUT 60)
