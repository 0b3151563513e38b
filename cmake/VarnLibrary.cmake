# The warnings every target of ours is built with: libraries, tests and tools.
set(VARN_WARNING_FLAGS -Wall -Wextra -Wno-unused-parameter)

# varn_build_tool(<target>): sets <target>_COMMAND and <target>_DEPENDS to run
# the build-time generator <target> from a custom command: this build's own,
# or the one in VARN_GENERATORS_FROM/bin when that is set.
function(varn_build_tool target)
    if(VARN_GENERATORS_FROM)
        set(${target}_COMMAND "${VARN_GENERATORS_FROM}/bin/${target}" PARENT_SCOPE)
        set(${target}_DEPENDS "${VARN_GENERATORS_FROM}/bin/${target}" PARENT_SCOPE)
    else()
        set(${target}_COMMAND "$<TARGET_FILE:${target}>" PARENT_SCOPE)
        set(${target}_DEPENDS ${target} PARENT_SCOPE)
    endif()
endfunction()

# varn_add_folder_library(<target> [LIBS ...] [SOURCE_DIRS ...] [EXCLUDE_DIRS ...]):
# one static library from every source file of the calling folder (or of the
# given sub-folders) and their sub-folders. A folder without sources yet gives
# an interface library with the same name.
function(varn_add_folder_library target)
    cmake_parse_arguments(ARG "" "" "LIBS;SOURCE_DIRS;EXCLUDE_DIRS" ${ARGN})
    if(NOT ARG_SOURCE_DIRS)
        set(ARG_SOURCE_DIRS ".")
    endif()
    set(sources)
    foreach(dir IN LISTS ARG_SOURCE_DIRS)
        file(GLOB_RECURSE dir_sources CONFIGURE_DEPENDS
            "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.c"
            "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h")
        list(APPEND sources ${dir_sources})
    endforeach()
    foreach(dir IN LISTS ARG_EXCLUDE_DIRS)
        list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${dir}/")
    endforeach()
    set(compiled ${sources})
    list(FILTER compiled INCLUDE REGEX "\\.(c|cpp)$")
    if(compiled)
        add_library(${target} STATIC ${sources})
        target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
        target_compile_options(${target} PRIVATE ${VARN_WARNING_FLAGS})
        target_link_libraries(${target} PUBLIC ${ARG_LIBS})
    else()
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE "${PROJECT_SOURCE_DIR}")
        target_link_libraries(${target} INTERFACE ${ARG_LIBS})
    endif()
endfunction()
