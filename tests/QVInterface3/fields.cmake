# The underlined text field and the framework's descriptive object.
tandrel_add_test(tst_QVTextField SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_QVTextField.cpp
  LIBS QVInterface3 LABELS interface TIMEOUT 60)
