# The table with its empty placeholder and toggle selection, the separator scroll view and the
# mark row views.
tandrel_add_test(tst_QVTableViewWithEmptyHolder
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_QVTableViewWithEmptyHolder.cpp
  LIBS QVInterface3 LABELS interface TIMEOUT 60)
tandrel_add_test(tst_QVTableRowViews SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_QVTableRowViews.cpp
  LIBS QVInterface3 LABELS interface TIMEOUT 60)

# The text field, bars, lists, lines and backgrounds as a Designer form sets them up.
tandrel_add_test(tst_QVControlsForm SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_QVControlsForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QVControlsForm.ui LIBS QVInterface3 LABELS interface TIMEOUT 60)
set_target_properties(tst_QVControlsForm PROPERTIES AUTOUIC ON)
