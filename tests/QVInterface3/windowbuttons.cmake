tandrel_add_test(tst_QVWindowButton SOURCES "${CMAKE_CURRENT_LIST_DIR}/tst_QVWindowButton.cpp"
  LIBS QVInterface3 TandrelWindowButtonImages LABELS interface TIMEOUT 60)

# The demonstration window opens and draws (with the bundled window-button images).
add_test(NAME interface-demo-draws
  COMMAND interface-demo --screenshot "${CMAKE_CURRENT_BINARY_DIR}/interface-demo.png")
set_tests_properties(interface-demo-draws PROPERTIES TIMEOUT 30 LABELS interface)
