# Fails when a source file includes a header of a layer it may not use.
#
#   cmake -DSOURCE_DIR=<project> -DLAYERS=<layer>,<layer>...
#         -DALLOWED_<layer>=<layer>,<layer>... -P CheckLayers.cmake
#
# The layers are the folders below src/, all of them. Each layer may include
# its own headers and those of the layers given for it (the build gives the
# layers its link line reaches); a layer given no list may include no
# other. "tool" is the data tool.
cmake_minimum_required(VERSION 3.25)

string(REPLACE "," ";" layers "${LAYERS}")
foreach(layer IN LISTS layers ITEMS tool)
    string(REPLACE "," ";" allowed_${layer} "${ALLOWED_${layer}}")
endforeach()

set(violations "")
# The layer a header belongs to: the first folder of its path below src/,
# whether it is written from src/ ("widgets/DataGrid.h", <widgets/DataGrid.h>)
# or relative to the including file ("../widgets/DataGrid.h").
function(layer_of_include source header out)
    set(${out} "" PARENT_SCOPE)
    if(header MATCHES "^\\.\\.?/")
        get_filename_component(folder "${source}" DIRECTORY)
        get_filename_component(resolved "${header}" ABSOLUTE BASE_DIR "${folder}")
        file(RELATIVE_PATH header "${SOURCE_DIR}/src" "${resolved}")
        if(header MATCHES "^\\.\\./")
            return()
        endif()
    endif()
    if(NOT header MATCHES "/")
        return()
    endif()
    string(REGEX REPLACE "/.*$" "" used "${header}")
    set(${out} "${used}" PARENT_SCOPE)
endfunction()

function(check_folder folder layer)
    file(GLOB_RECURSE sources "${folder}/*.h" "${folder}/*.cpp" "${folder}/*.h.in")
    foreach(source IN LISTS sources)
        file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]+[\">]")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*$" "\\1" header "${line}")
            layer_of_include("${source}" "${header}" used)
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

# A folder that is no layer would go unchecked.
file(GLOB folders LIST_DIRECTORIES true RELATIVE "${SOURCE_DIR}/src" "${SOURCE_DIR}/src/*")
foreach(folder IN LISTS folders)
    if(IS_DIRECTORY "${SOURCE_DIR}/src/${folder}" AND NOT folder IN_LIST layers)
        list(APPEND violations "src/${folder}: a folder that is no layer")
    endif()
endforeach()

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
