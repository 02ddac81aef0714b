# Every outside library comes from a Debian package and is found through pkg-config
# (Debian's Bullet CMake config points at a wrong include path, pkg-config does not).
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2       REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(PANGOCAIRO REQUIRED IMPORTED_TARGET pangocairo)
pkg_check_modules(BULLET     REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(PNG        REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(ZLIB       REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(GLES2      REQUIRED IMPORTED_TARGET glesv2)
pkg_check_modules(EGL        REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(LUA        IMPORTED_TARGET lua5.4)
find_package(JPEG)

# Bullet's world importer (".bullet" files) ships without a pkg-config file.
find_library(BULLET_WORLD_IMPORTER BulletWorldImporter)
find_library(BULLET_FILE_LOADER BulletFileLoader)

if(V3D_TESTS)
    find_package(GTest REQUIRED)
    include(GoogleTest)
endif()
if(V3D_BENCH AND NOT V3D_FUZZ)
    find_package(benchmark REQUIRED)
endif()
find_package(Java COMPONENTS Development)
find_package(JNI)
find_program(GLSLANG_VALIDATOR glslangValidator)
