# The styled button (colours, geometry, interaction, check boxes, images) and the button group.
tandrel_add_test(tst_QVButton SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_QVButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/buttons.qrc LIBS QVInterface3 LABELS interface TIMEOUT 60)
tandrel_add_test(tst_QVButtonGroup SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_QVButtonGroup.cpp
  LIBS QVInterface3 LABELS interface TIMEOUT 60)

# The demonstration window (not a test): the form below, to open by hand.
add_executable(qvbuttons-demo ${CMAKE_CURRENT_LIST_DIR}/QVButtonsDemoMain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QVButtonsDemo.ui ${CMAKE_CURRENT_LIST_DIR}/buttons.qrc)
tandrel_target_defaults(qvbuttons-demo)
set_target_properties(qvbuttons-demo PROPERTIES AUTOUIC ON
  RUNTIME_OUTPUT_DIRECTORY "${TANDREL_TEST_BIN_DIR}" BUILD_WITH_INSTALL_RPATH OFF)
target_link_libraries(qvbuttons-demo PRIVATE QVInterface3)

# The same form, as a Designer form sets the controls up.
tandrel_add_test(tst_QVButtonForm SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_QVButtonForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QVButtonsDemo.ui ${CMAKE_CURRENT_LIST_DIR}/buttons.qrc
  LIBS QVInterface3 LABELS interface TIMEOUT 60)
set_target_properties(tst_QVButtonForm PROPERTIES AUTOUIC ON)

# What assistive technology reads of the styled, image and text buttons.
tandrel_add_test(tst_QVButtonAccessibility SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_QVButtonAccessibility.cpp
  LIBS QVInterface3 LABELS interface TIMEOUT 30)
