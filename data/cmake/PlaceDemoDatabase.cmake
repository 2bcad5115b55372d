# cmake -DSOURCE=<packed demo dfs.dat> -DDESTINATION=<bin/dfs.dat> [-DDIR_DATE=<date>]
#       -P PlaceDemoDatabase.cmake
#
# Puts the demo directory database beside the program when there is no database there yet. A file
# already at DESTINATION (the user's own list, or one the update has swapped in) is never replaced:
# the copy is made under a temporary name and renamed into place only if DESTINATION still does not
# exist at that moment.

foreach(argument SOURCE DESTINATION)
    if(NOT DEFINED ${argument})
        message(FATAL_ERROR "PlaceDemoDatabase.cmake needs -D${argument}=...")
    endif()
endforeach()

if(EXISTS "${DESTINATION}" OR IS_SYMLINK "${DESTINATION}")
    return()
endif()

get_filename_component(folder "${DESTINATION}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
string(RANDOM LENGTH 8 suffix)
set(partial "${DESTINATION}.demo-${suffix}")
file(COPY_FILE "${SOURCE}" "${partial}")
file(RENAME "${partial}" "${DESTINATION}" RESULT placed NO_REPLACE)
# A rename that may not replace is done by linking the new name, which leaves the temporary name
# in place either way.
file(REMOVE "${partial}")
if(NOT placed STREQUAL "0")
    return()
endif()
message(STATUS "Demo directory list placed at ${DESTINATION}")

# With the demo list comes a stored date older than its newest directories, so that the first
# start shows them as new; settings already there are left alone.
set(settings "${folder}/Setting.ini")
if(DIR_DATE AND NOT EXISTS "${settings}" AND NOT IS_SYMLINK "${settings}")
    file(WRITE "${settings}" "[RSS]\nDirDate=${DIR_DATE}\n")
endif()
