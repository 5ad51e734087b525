# Shows that the layer check catches every forbidden include: for each layer
# and each other layer it may not use, a tree of one file that includes a
# header of that layer must fail the check, and one that includes a header
# of a layer it may use must pass.
#
#   cmake -DCHECK=<CheckLayers.cmake> -DWORK=<folder> -DLAYERS=<layer>,...
#         -DALLOWED_<layer>=... -P CheckLayersPlanted.cmake
cmake_minimum_required(VERSION 3.25)

string(REPLACE "," ";" layers "${LAYERS}")
set(arguments "-DLAYERS=${LAYERS}")
foreach(layer IN LISTS layers)
    list(APPEND arguments "-DALLOWED_${layer}=${ALLOWED_${layer}}")
endforeach()

set(missed "")
set(checked 0)
foreach(layer IN LISTS layers)
    string(REPLACE "," ";" allowed "${ALLOWED_${layer}}")
    foreach(used IN LISTS layers)
        if(used STREQUAL layer)
            continue()
        endif()
        file(REMOVE_RECURSE "${WORK}")
        file(WRITE "${WORK}/src/${layer}/Planted.cpp" "#include \"${used}/Planted.h\"\n")
        execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${WORK} ${arguments} -P ${CHECK}
                        RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
        if(used IN_LIST allowed)
            if(failed)
                list(APPEND missed "${layer} -> ${used} is allowed, yet refused")
            endif()
        elseif(NOT failed)
            list(APPEND missed "${layer} -> ${used} passed the check")
        endif()
        math(EXPR checked "${checked} + 1")
    endforeach()
endforeach()
file(REMOVE_RECURSE "${WORK}")

if(missed)
    list(JOIN missed "\n" report)
    message(FATAL_ERROR "The layer check is wrong about:\n${report}")
endif()
message(STATUS "The layer check answered all ${checked} planted includes rightly.")
