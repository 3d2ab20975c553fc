# The styled button (colours, geometry, interaction, check boxes, images) and the button group.
tandrel_add_test(tst_QVButton SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_QVButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/buttons.qrc LIBS QVInterface3 LABELS interface TIMEOUT 60)
tandrel_add_test(tst_QVButtonGroup SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_QVButtonGroup.cpp
  LIBS QVInterface3 LABELS interface TIMEOUT 60)
