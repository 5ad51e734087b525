# Fails when a source file includes a header of a layer it may not use.
#
#   cmake -DSOURCE_DIR=<project> -P CheckLayers.cmake
#
# Each layer may include its own headers and those of the layers listed for
# it; nothing includes app. The data tool builds on store alone.
cmake_minimum_required(VERSION 3.25)

set(allowed_platform "")
set(allowed_store "")
set(allowed_widgets store platform)
set(allowed_directories widgets store platform)
set(allowed_notes widgets store platform)
set(allowed_telephony widgets store platform)
set(allowed_help widgets store platform)
set(allowed_app directories notes telephony help widgets store platform)
set(allowed_tool store)
set(layers platform store widgets directories notes telephony help app)

set(violations "")
function(check_folder folder layer)
    file(GLOB_RECURSE sources "${folder}/*.h" "${folder}/*.cpp" "${folder}/*.h.in")
    foreach(source IN LISTS sources)
        file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${line}")
            if(NOT header MATCHES "/")
                continue()
            endif()
            string(REGEX REPLACE "/.*$" "" used "${header}")
            if(NOT used IN_LIST layers OR used STREQUAL layer)
                continue()
            endif()
            if(NOT used IN_LIST allowed_${layer})
                file(RELATIVE_PATH shown "${SOURCE_DIR}" "${source}")
                list(APPEND violations "${shown}: ${layer} may not include ${header}")
            endif()
        endforeach()
    endforeach()
    set(violations "${violations}" PARENT_SCOPE)
endfunction()

foreach(layer IN LISTS layers)
    if(IS_DIRECTORY "${SOURCE_DIR}/src/${layer}")
        check_folder("${SOURCE_DIR}/src/${layer}" ${layer})
    endif()
endforeach()
check_folder("${SOURCE_DIR}/data/tool" tool)

if(violations)
    list(JOIN violations "\n" report)
    message(FATAL_ERROR "Includes against the layers:\n${report}")
endif()
message(STATUS "Every include keeps to the layers.")
