# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
# The game's libraries, each in a room of the sources (game/, pictures/,
# ui/draw/, ...), and the warnings every target of the game compiles with.

# The compiler's warnings, a target's own: knives_link_warnings() links it to
# every target that compiles. Warnings as errors come from CMake's own switch,
# CMAKE_COMPILE_WARNING_AS_ERROR.
if(NOT TARGET knives_warnings)
    add_library(knives_warnings INTERFACE)
    target_compile_options(knives_warnings INTERFACE -Wall -Wextra -Wpedantic)
endif()

# knives_room_library(<target> <room>): makes <target>, a library whose
# sources are in the room <room>, export its own headers and nothing else.
# The headers listed among its sources are linked into
# <build>/include/<target>/<room>/, and that folder is its include folder, so
# "ui/draw/elementdrawer.h" is found by whatever links knives_elementdrawing,
# and a header of a library that is not linked is not found at all.
function(knives_room_library target room)
    set(folder ${CMAKE_BINARY_DIR}/include/${target})
    file(REMOVE_RECURSE ${folder})
    file(MAKE_DIRECTORY ${folder}/${room})
    get_target_property(sources ${target} SOURCES)
    foreach(source IN LISTS sources)
        if(NOT source MATCHES "\\.h$")
            continue()
        endif()
        if(NOT IS_ABSOLUTE ${source})
            set(source ${CMAKE_CURRENT_SOURCE_DIR}/${source})
        endif()
        get_filename_component(name ${source} NAME)
        file(CREATE_LINK ${source} ${folder}/${room}/${name} SYMBOLIC)
    endforeach()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${folder})
    else()
        target_include_directories(${target} PUBLIC ${folder})
    endif()
    set_property(TARGET ${target} PROPERTY KNIVES_ROOM ${room})
    set_property(GLOBAL APPEND PROPERTY KNIVES_ROOM_LIBRARIES ${target})
endfunction()

# The knives libraries that <target> links, directly or through others.
function(knives_linked_libraries target result)
    get_property(libraries GLOBAL PROPERTY KNIVES_ROOM_LIBRARIES)
    set(linked "")
    set(pending ${target})
    while(pending)
        list(POP_FRONT pending current)
        get_target_property(type ${current} TYPE)
        if(type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(links ${current} INTERFACE_LINK_LIBRARIES)
        else()
            get_target_property(links ${current} LINK_LIBRARIES)
        endif()
        foreach(link IN LISTS links)
            if(link IN_LIST libraries AND NOT link IN_LIST linked)
                list(APPEND linked ${link})
                list(APPEND pending ${link})
            endif()
        endforeach()
    endwhile()
    set(${result} ${linked} PARENT_SCOPE)
endfunction()

# Checks that the rooms each room's libraries link are those cmake/rooms.txt
# gives it, no more and no fewer, and that every library's room is listed.
function(knives_check_rooms)
    file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/rooms.txt lines REGEX "^[^#]")
    set(rooms "")
    foreach(line IN LISTS lines)
        if(NOT line MATCHES "^([^: ]+):(.*)$")
            message(FATAL_ERROR "cmake/rooms.txt: not \"room: rooms below\": ${line}")
        endif()
        set(room ${CMAKE_MATCH_1})
        separate_arguments(below UNIX_COMMAND "${CMAKE_MATCH_2}")
        list(APPEND rooms ${room})
        list(SORT below)
        set(declared_${room} "${below}")
        set(linked_${room} "")
    endforeach()
    get_property(libraries GLOBAL PROPERTY KNIVES_ROOM_LIBRARIES)
    foreach(library IN LISTS libraries)
        get_target_property(room ${library} KNIVES_ROOM)
        if(NOT room IN_LIST rooms)
            message(FATAL_ERROR "${library} is in the room ${room}, which cmake/rooms.txt "
                                "does not list")
        endif()
        knives_linked_libraries(${library} linked)
        foreach(other IN LISTS linked)
            get_target_property(other_room ${other} KNIVES_ROOM)
            if(NOT other_room STREQUAL room)
                list(APPEND linked_${room} ${other_room})
            endif()
        endforeach()
    endforeach()
    foreach(room IN LISTS rooms)
        list(REMOVE_DUPLICATES linked_${room})
        list(SORT linked_${room})
        if(NOT "${linked_${room}}" STREQUAL "${declared_${room}}")
            message(FATAL_ERROR "The libraries of ${room} link the rooms "
                "\"${linked_${room}}\", but cmake/rooms.txt gives it \"${declared_${room}}\"")
        endif()
    endforeach()
endfunction()

# Links knives_warnings to every target under <folder> that compiles, those
# that the folders below it make included.
function(knives_link_warnings folder)
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type MATCHES "^(EXECUTABLE|(STATIC|SHARED|MODULE|OBJECT)_LIBRARY)$")
            target_link_libraries(${target} PRIVATE knives_warnings)
        endif()
    endforeach()
    get_property(folders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    foreach(subfolder IN LISTS folders)
        knives_link_warnings(${subfolder})
    endforeach()
endfunction()
