# v3d_library(name folder [EXCLUDE path...]): a static library of every .cpp/.c below folder.
# A folder with no sources yet still gives a (empty) library, so links never depend on
# which pieces exist.
function(v3d_library name dir)
    cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
         ${PROJECT_SOURCE_DIR}/${dir}/*.cpp ${PROJECT_SOURCE_DIR}/${dir}/*.c)
    foreach(ex IN LISTS ARG_EXCLUDE)
        list(FILTER srcs EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/${ex}(/|$)")
    endforeach()
    set(empty ${PROJECT_BINARY_DIR}/generated/empty_${name}.cpp)
    if(NOT EXISTS ${empty})
        file(WRITE ${empty} "// ${name}: no sources yet\n")
    endif()
    add_library(${name} STATIC ${srcs} ${empty})
endfunction()

# The engine's libraries call each other both ways (the app engine drives windows and the
# render engine, which log through the app engine), so executables link them as one group.
set(V3D_ALL_LIBS app_game app_host host v3d_core v3d_io v3d_math v3d_graphics v3d_ui v3d_audio
    v3d_physics v3d_script powervr vectormath CACHE INTERNAL "")

# v3d_link_engine(target [libs...]): links the named libraries (default: all) as one group.
function(v3d_link_engine target)
    set(libs ${ARGN})
    if(NOT libs)
        set(libs ${V3D_ALL_LIBS})
    endif()
    string(REPLACE ";" "," grouped "${libs}")
    target_link_libraries(${target} PRIVATE "$<LINK_GROUP:RESCAN,${grouped}>")
    foreach(lib IN LISTS libs)
        get_target_property(deps ${lib} INTERFACE_LINK_LIBRARIES)
        if(deps)
            target_link_libraries(${target} PRIVATE ${deps})
        endif()
    endforeach()
endfunction()

# v3d_test(name SOURCES ... [LIBS ...]): a GoogleTest program registered with ctest.
# Tests run from the build folder with the resource root at build/res.
function(v3d_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    v3d_link_engine(${name} ${ARG_LIBS})
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock)
    target_compile_definitions(${name} PRIVATE
        V3D_SOURCE_DIR="${PROJECT_SOURCE_DIR}" V3D_BINARY_DIR="${PROJECT_BINARY_DIR}"
        V3D_RES_DIR="${V3D_RES_DIR}")
    if(NOT ARG_LABELS)
        set(ARG_LABELS unit)
    endif()
    gtest_discover_tests(${name} WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
        PROPERTIES LABELS "${ARG_LABELS}"
                   ENVIRONMENT "MESA_GLES_VERSION_OVERRIDE=2.0;SDL_AUDIODRIVER=dummy;XDG_DATA_HOME=${PROJECT_BINARY_DIR}/test-home"
        DISCOVERY_TIMEOUT 60)
endfunction()

# v3d_fuzz(name SOURCES ... [LIBS ...]): a libFuzzer target (fuzz preset only).
function(v3d_fuzz name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    v3d_link_engine(${name} ${ARG_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_property(GLOBAL APPEND PROPERTY V3D_FUZZERS ${name})
endfunction()

# v3d_bench(name SOURCES ... [LIBS ...]): a Google Benchmark program.
function(v3d_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    v3d_link_engine(${name} ${ARG_LIBS})
    target_link_libraries(${name} PRIVATE benchmark::benchmark)
    target_compile_definitions(${name} PRIVATE V3D_SOURCE_DIR="${PROJECT_SOURCE_DIR}" V3D_RES_DIR="${V3D_RES_DIR}")
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endfunction()

# Adds every immediate subfolder of dir that has a CMakeLists.txt.
function(v3d_subdirs dir)
    file(GLOB children RELATIVE ${PROJECT_SOURCE_DIR}/${dir} ${PROJECT_SOURCE_DIR}/${dir}/*)
    list(SORT children)
    foreach(child IN LISTS children)
        if(NOT "${dir}/${child}" STREQUAL "tests/support" AND EXISTS ${PROJECT_SOURCE_DIR}/${dir}/${child}/CMakeLists.txt)
            add_subdirectory(${PROJECT_SOURCE_DIR}/${dir}/${child})
        endif()
    endforeach()
endfunction()
