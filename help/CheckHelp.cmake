# Fails when a topic or keyword of the help points nowhere: every ref of
# the project file and every local link of a topic must name a topic that
# exists.
#
#   cmake -DHELP_DIR=<folder of zorvatel.qhp> -P CheckHelp.cmake
cmake_minimum_required(VERSION 3.25)

file(READ "${HELP_DIR}/zorvatel.qhp" project)
string(REGEX MATCHALL "ref=\"[^\"]*\"" refs "${project}")
set(problems "")
foreach(ref IN LISTS refs)
    string(REGEX REPLACE "ref=\"([^\"#]*).*\"" "\\1" target "${ref}")
    if(NOT EXISTS "${HELP_DIR}/${target}")
        list(APPEND problems "zorvatel.qhp: ${target} does not exist")
    endif()
endforeach()
if(NOT project MATCHES "ref=\"topics/index.html\"")
    list(APPEND problems "zorvatel.qhp: no contents topic")
endif()

file(GLOB topics "${HELP_DIR}/topics/*.html")
foreach(topic IN LISTS topics)
    file(READ "${topic}" text)
    get_filename_component(name "${topic}" NAME)
    string(REGEX MATCHALL "(href|src)=\"[^\"]*\"" links "${text}")
    foreach(link IN LISTS links)
        string(REGEX REPLACE "(href|src)=\"([^\"#]*).*\"" "\\2" target "${link}")
        if(target STREQUAL "" OR target MATCHES "^[a-z]+:")
            continue()
        endif()
        if(NOT EXISTS "${HELP_DIR}/topics/${target}")
            list(APPEND problems "topics/${name}: link to ${target}, which does not exist")
        endif()
    endforeach()
endforeach()

if(problems)
    list(JOIN problems "\n" report)
    message(FATAL_ERROR "The help points nowhere:\n${report}")
endif()
