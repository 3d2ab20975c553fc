# The image layer: sources (decoders), vector rasterising, colour conversion.
# The fixtures are written with libvips, Qt and by hand in the tests themselves.
set(image_fixtures "${CMAKE_CURRENT_LIST_DIR}/ImageFixtures.h" "${CMAKE_CURRENT_LIST_DIR}/ImageFixtures.cpp")
tandrel_add_test(tst_ImageSource
  SOURCES "${CMAKE_CURRENT_LIST_DIR}/tst_ImageSource.cpp" ${image_fixtures}
  LIBS PlatformCore PkgConfig::VIPS
  LABELS images TIMEOUT 60)
tandrel_add_test(tst_VectorRasterizer
  SOURCES "${CMAKE_CURRENT_LIST_DIR}/tst_VectorRasterizer.cpp" ${image_fixtures}
  LIBS PlatformCore PkgConfig::VIPS
  LABELS images TIMEOUT 60)
tandrel_add_test(tst_ColorConversion
  SOURCES "${CMAKE_CURRENT_LIST_DIR}/tst_ColorConversion.cpp" ${image_fixtures}
  LIBS PlatformCore PkgConfig::VIPS
  LABELS images TIMEOUT 60)
# The decoding helper: limits, confinement, killed helpers, the reply's checks.
tandrel_add_test(tst_ImageDecoder
  SOURCES "${CMAKE_CURRENT_LIST_DIR}/tst_ImageDecoder.cpp" ${image_fixtures}
  LIBS PlatformCore PkgConfig::VIPS
  LABELS images TIMEOUT 120)
add_dependencies(tst_ImageDecoder image-decode)
tandrel_add_test(tst_ImageOpacity
  SOURCES "${CMAKE_CURRENT_LIST_DIR}/tst_ImageOpacity.cpp"
  LIBS PlatformCore
  LABELS images)
