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

# The sanitizer builds compile cmake/lsan-suppressions.txt into every program (v3d_sanitize_programs).
if(V3D_SANITIZE OR V3D_FUZZ)
    set(v3d_lsan_list ${PROJECT_SOURCE_DIR}/cmake/lsan-suppressions.txt)
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${v3d_lsan_list})
    file(STRINGS ${v3d_lsan_list} v3d_lsan_lines REGEX "^leak:")
    string(JOIN "\\n" v3d_lsan_text ${v3d_lsan_lines})
    set(V3D_LSAN_SOURCE ${PROJECT_BINARY_DIR}/generated/lsan_suppressions.cpp CACHE INTERNAL "")
    file(WRITE ${V3D_LSAN_SOURCE}.new
"// Made by cmake/modules.cmake from cmake/lsan-suppressions.txt.
extern \"C\" const char* __lsan_default_suppressions()
{
    return \"${v3d_lsan_text}\\n\";
}

// The table of what was suppressed would end every clean run.
extern \"C\" const char* __lsan_default_options()
{
    return \"print_suppressions=0\";
}

// Mesa unloads its driver when a display is terminated, while blocks the driver still points to
// are alive: LeakSanitizer then sees them as leaked, from an unknown module that no suppression
// can name. Kept loaded until the exit, what a library holds stays reachable, and a real leak
// in it is reported with its name.
extern \"C\" int dlclose(void*)
{
    return 0;
}
")
    file(COPY_FILE ${V3D_LSAN_SOURCE}.new ${V3D_LSAN_SOURCE} ONLY_IF_DIFFERENT)
endif()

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
    # The engine's application object asks the host glue for its services (CreateResourceManager):
    # whenever a test pulls it in, even through the window stack of a draw, the host must be there.
    if(ARG_LIBS AND "v3d_core" IN_LIST ARG_LIBS)
        list(APPEND ARG_LIBS app_host host)
        list(REMOVE_DUPLICATES ARG_LIBS)
    endif()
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

# Adds every immediate subfolder of dir that has a CMakeLists.txt. The glob is checked again at
# every build, so a folder that a merge brings is configured in a build folder made before it.
function(v3d_subdirs dir)
    file(GLOB lists RELATIVE ${PROJECT_SOURCE_DIR}/${dir} CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*/CMakeLists.txt)
    list(SORT lists)
    foreach(list_file IN LISTS lists)
        get_filename_component(child ${list_file} DIRECTORY)
        if(NOT "${dir}/${child}" STREQUAL "tests/support")
            add_subdirectory(${PROJECT_SOURCE_DIR}/${dir}/${child})
        endif()
    endforeach()
endfunction()

# v3d_game_target(name program dir...): a target that builds program and the resource data (every
# custom target in the default build below the dirs) and nothing else, for ./run.
function(v3d_game_target name program)
    set(data_targets)
    set(dirs)
    foreach(dir IN LISTS ARGN)
        list(APPEND dirs ${PROJECT_SOURCE_DIR}/${dir})
    endforeach()
    while(dirs)
        list(POP_FRONT dirs dir)
        get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(t IN LISTS targets)
            get_target_property(type ${t} TYPE)
            get_target_property(excluded ${t} EXCLUDE_FROM_ALL)
            if(type STREQUAL "UTILITY" AND NOT excluded)
                list(APPEND data_targets ${t})
            endif()
        endforeach()
        get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
        list(APPEND dirs ${subdirs})
    endwhile()
    add_custom_target(${name})
    add_dependencies(${name} ${program} ${data_targets})
endfunction()

# v3d_sanitize_programs(): in the sanitizer builds, gives every program of the project (tests,
# benchmarks, fuzzers, tools and the generators the build runs) the LeakSanitizer list. Called
# once, after every folder has been added.
function(v3d_sanitize_programs)
    if(NOT V3D_LSAN_SOURCE)
        return()
    endif()
    set(dirs ${PROJECT_SOURCE_DIR})
    while(dirs)
        list(POP_FRONT dirs dir)
        get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(t IN LISTS targets)
            get_target_property(type ${t} TYPE)
            if(type STREQUAL "EXECUTABLE")
                target_sources(${t} PRIVATE ${V3D_LSAN_SOURCE})
                target_link_options(${t} PRIVATE -Wl,--export-dynamic-symbol=dlclose)
            endif()
        endforeach()
        get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
        list(APPEND dirs ${subdirs})
    endwhile()
endfunction()
