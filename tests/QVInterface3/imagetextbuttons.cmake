# The image button (state images from a name or from named images) and the text button.
tandrel_add_test(tst_QVImageButton SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_QVImageButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/imagebuttons.qrc LIBS QVInterface3 LABELS interface TIMEOUT 60)
tandrel_add_test(tst_QVTextButton SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_QVTextButton.cpp
  LIBS QVInterface3 LABELS interface TIMEOUT 60)
