# The kit's skeletal animation, skinning, splines, material effects and
# level-of-detail atomics, and the drawing of skins and effects.
list(APPEND KIT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/hanim.cpp
  ${CMAKE_CURRENT_LIST_DIR}/skin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spline.cpp
  ${CMAKE_CURRENT_LIST_DIR}/matfx.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lod.cpp
  ${CMAKE_CURRENT_LIST_DIR}/anim_draw.cpp
)
