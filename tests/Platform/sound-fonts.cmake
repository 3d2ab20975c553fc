# The application's sounds (played through the main bundle's WAV files) and shipped fonts.
tandrel_add_test(tst_Sound SOURCES "${CMAKE_CURRENT_LIST_DIR}/tst_Sound.cpp"
  LIBS PlatformWidgets TandrelSounds Qt6::Multimedia LABELS platform TIMEOUT 30)
tandrel_add_test(tst_Fonts SOURCES "${CMAKE_CURRENT_LIST_DIR}/tst_Fonts.cpp"
  LIBS PlatformWidgets LABELS platform TIMEOUT 30)
