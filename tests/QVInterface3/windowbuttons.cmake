tandrel_add_test(tst_QVWindowButton SOURCES "${CMAKE_CURRENT_LIST_DIR}/tst_QVWindowButton.cpp"
  LIBS QVInterface3 TandrelWindowButtonImages LABELS interface TIMEOUT 60)
