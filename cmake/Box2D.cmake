# Box2D 2.4.1 from Debian's source package, unpacked by scripts/bootstrap into
# third_party/box2d with b2_linearSlop set to 0.0025 m. The game compiles
# against the same patched headers.
set(ZO_BOX2D_DIR ${CMAKE_CURRENT_SOURCE_DIR}/third_party/box2d)
if(NOT EXISTS ${ZO_BOX2D_DIR}/.zo-patched-slop-0.0025)
    message(FATAL_ERROR "Box2D's patched source is missing: run scripts/bootstrap first")
endif()
file(GLOB_RECURSE ZO_BOX2D_SOURCES ${ZO_BOX2D_DIR}/src/*.cpp)
add_library(box2d STATIC ${ZO_BOX2D_SOURCES})
target_include_directories(box2d SYSTEM PUBLIC ${ZO_BOX2D_DIR}/include)
target_include_directories(box2d PRIVATE ${ZO_BOX2D_DIR}/src)
target_compile_options(box2d PRIVATE -O2 -w)
