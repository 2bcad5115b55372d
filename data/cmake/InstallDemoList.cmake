# Run by `cmake --install` (install(CODE) in data/CMakeLists.txt) with FEEDCASTER_TOOL,
# DEMO_LIST_SOURCE, DATADIR (CMAKE_INSTALL_DATADIR) and DIR_DATE set.
#
# Installs the vendor directory list: the demo list with its forms' addresses written for where
# they are installed, <prefix>/<datadir>/orvanta-feedcaster/demo/forms. The prefix is the one of
# this install (cmake --install --prefix), not the build's, and never the staging folder: with
# DESTDIR the files are written below DESTDIR, but their addresses name the final place. The
# packed list goes to orvanta-feedcaster/dfs.dat (the list a first start reads) and to
# orvanta-feedcaster/demo/dfs.dat (the list "Use the demo list" copies), with a Setting.ini whose
# date makes the demo's newest directories show as new at the first start.

foreach(argument FEEDCASTER_TOOL DEMO_LIST_SOURCE DATADIR DIR_DATE)
    if(NOT DEFINED ${argument})
        message(FATAL_ERROR "InstallDemoList.cmake needs ${argument}")
    endif()
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/FileUrl.cmake)

if(IS_ABSOLUTE "${DATADIR}")
    set(share "${DATADIR}/orvanta-feedcaster")
else()
    set(share "${CMAKE_INSTALL_PREFIX}/${DATADIR}/orvanta-feedcaster")
endif()
cmake_path(NORMAL_PATH share)
string(REGEX REPLACE "/$" "" share "${share}")
set(staged "$ENV{DESTDIR}${share}")

path_to_file_url("${share}/demo/forms" forms_url)
file(READ "${DEMO_LIST_SOURCE}" list)
string(REPLACE "@DEMO_FORMS_URL@" "${forms_url}" list "${list}")

file(MAKE_DIRECTORY "${staged}/demo")
set(plain "${staged}/demo/.directories.xml")
file(WRITE "${plain}" "${list}")
foreach(target "${staged}/dfs.dat" "${staged}/demo/dfs.dat")
    message(STATUS "Installing: ${target}")
    execute_process(COMMAND "${FEEDCASTER_TOOL}" pack "${plain}" "${target}"
                    RESULT_VARIABLE packed)
    if(NOT packed STREQUAL "0")
        file(REMOVE "${plain}")
        message(FATAL_ERROR "feedcaster-tool could not pack the demo list into ${target}")
    endif()
    file(CHMOD "${target}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${target}")
endforeach()
file(REMOVE "${plain}")

set(settings "${staged}/Setting.ini")
message(STATUS "Installing: ${settings}")
file(WRITE "${settings}" "[RSS]\nDirDate=${DIR_DATE}\n")
file(CHMOD "${settings}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${settings}")
