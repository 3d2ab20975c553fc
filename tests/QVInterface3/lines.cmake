# The edge, regular and progress lines; the translucent backgrounds and the workspace view.
tandrel_add_test(tst_QVLineView SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_QVLineView.cpp
  LIBS QVInterface3 LABELS interface TIMEOUT 60)
tandrel_add_test(tst_QVWorkspaceView SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_QVWorkspaceView.cpp
  LIBS QVInterface3 LABELS interface TIMEOUT 60)
