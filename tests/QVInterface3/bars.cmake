# The progress indicator with its layers, and the etched separator.
tandrel_add_test(tst_QVProgressIndicator SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_QVProgressIndicator.cpp
  LIBS QVInterface3 LABELS interface TIMEOUT 60)
tandrel_add_test(tst_QVHLView SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_QVHLView.cpp
  LIBS QVInterface3 LABELS interface TIMEOUT 60)
# The level bar, the audio slider and the static slider.
tandrel_add_test(tst_QVLevelIndex SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_QVLevelIndex.cpp
  LIBS QVInterface3 LABELS interface TIMEOUT 60)
tandrel_add_test(tst_QVAudioSlider SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_QVAudioSlider.cpp
  LIBS QVInterface3 LABELS interface TIMEOUT 60)
