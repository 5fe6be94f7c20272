# The kit's device side: rasters, images and their readers, textures and
# dictionaries, cameras, render states, immediate mode, character sets, the
# 2D toolkit, the null backend and the GL device.
find_package(PkgConfig REQUIRED)
# GLOBAL: the kit tests write PNG and TIFF fixtures too.
pkg_check_modules(KIT_GL_DEPS REQUIRED IMPORTED_TARGET GLOBAL epoxy libpng libtiff-4)

list(APPEND KIT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/pixel_formats.cpp
  ${CMAKE_CURRENT_LIST_DIR}/image_codecs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/raster.cpp
  ${CMAKE_CURRENT_LIST_DIR}/image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/texture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/camera.cpp
  ${CMAKE_CURRENT_LIST_DIR}/render_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/immediate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/charset.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rt2d.cpp
  ${CMAKE_CURRENT_LIST_DIR}/null_backend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gl_device.cpp
)
list(APPEND KIT_LIBS SDL2::SDL2 PkgConfig::KIT_GL_DEPS)
