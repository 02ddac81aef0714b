# The engine's and the game's libraries: one per folder; every .cpp in it is part of it.
# Both the desktop build (CMakeLists.txt) and the browser build (web/CMakeLists.txt) include
# this, so a library added here is in both. The host library (platform/host) is not here: each
# build makes its own, the browser's putting its parts in place of those that touch SDL, Pango,
# EGL and the mixer.
v3d_library(vectormath   platform/vectormath)
v3d_library(v3d_core     engine/core)
v3d_library(v3d_io       engine/io)
v3d_library(v3d_math     engine/math)
v3d_library(v3d_graphics engine/graphics)
v3d_library(v3d_ui       engine/ui)
v3d_library(v3d_audio    engine/audio)
v3d_library(v3d_physics  engine/physics)
v3d_library(v3d_script   engine/script)
v3d_library(powervr      platform/powervr)
v3d_library(app_host     app/host)
v3d_library(app_game     app EXCLUDE app/host app/main.cpp)
