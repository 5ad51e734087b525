# Fails when one of the given programs loads Qt Gui or Qt Widgets: storage,
# search and the data tool must run without a screen.
#
#   cmake -DPROGRAMS="a;b" -P CheckNoGui.cmake
cmake_minimum_required(VERSION 3.25)

foreach(program IN LISTS PROGRAMS)
    execute_process(COMMAND ldd "${program}" OUTPUT_VARIABLE libraries RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "ldd could not read ${program}")
    endif()
    if(libraries MATCHES "libQt6(Gui|Widgets)")
        message(FATAL_ERROR "${program} loads ${CMAKE_MATCH_0}")
    endif()
    if(NOT libraries MATCHES "libQt6Core")
        message(FATAL_ERROR "${program}: no Qt Core among its libraries; is this the right program?")
    endif()
endforeach()
message(STATUS "No Qt Gui or Widgets in: ${PROGRAMS}")
