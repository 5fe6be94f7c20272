# The kit's 3D objects: materials, geometries, atomics, clumps, lights,
# worlds, collision and their drawing.
list(APPEND KIT_SOURCES
  material.cpp
  mesh.cpp
  geometry.cpp
  atomic.cpp
  clump.cpp
  light.cpp
  world.cpp
  collision.cpp
  objects_core.cpp
  objects_draw.cpp
  native_draw.cpp
  object_shading.cpp
)
