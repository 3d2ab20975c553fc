# The image layer: sources (decoders), vector rasterising, colour conversion.
# The fixtures are written with libvips, Qt and by hand in the tests themselves.
set(image_fixtures "${CMAKE_CURRENT_LIST_DIR}/ImageFixtures.h" "${CMAKE_CURRENT_LIST_DIR}/ImageFixtures.cpp")
tandrel_add_test(ImageSourceTest
  SOURCES "${CMAKE_CURRENT_LIST_DIR}/ImageSourceTest.cpp" ${image_fixtures}
  LIBS PlatformCore PkgConfig::VIPS
  LABELS images TIMEOUT 60)
tandrel_add_test(VectorRasterizerTest
  SOURCES "${CMAKE_CURRENT_LIST_DIR}/VectorRasterizerTest.cpp" ${image_fixtures}
  LIBS PlatformCore PkgConfig::VIPS
  LABELS images TIMEOUT 60)
tandrel_add_test(ColorConversionTest
  SOURCES "${CMAKE_CURRENT_LIST_DIR}/ColorConversionTest.cpp" ${image_fixtures}
  LIBS PlatformCore PkgConfig::VIPS
  LABELS images TIMEOUT 60)
