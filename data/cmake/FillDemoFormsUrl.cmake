# cmake -DSOURCE=<list.xml.in> -DFORMS_DIR=<folder> -DOUTPUT=<list.xml> -P FillDemoFormsUrl.cmake
#
# Writes the demo directory list with @DEMO_FORMS_URL@ replaced by the file:// URL of the forms
# folder. Nothing else in the list is touched: its values are taken literally by the loader.

foreach(argument SOURCE FORMS_DIR OUTPUT)
    if(NOT DEFINED ${argument})
        message(FATAL_ERROR "FillDemoFormsUrl.cmake needs -D${argument}=...")
    endif()
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/FileUrl.cmake)

# The build tree's forms are where they are on this machine: their real path.
file(REAL_PATH "${FORMS_DIR}" forms_dir)
path_to_file_url("${forms_dir}" forms_url)
file(READ "${SOURCE}" list)
string(REPLACE "@DEMO_FORMS_URL@" "${forms_url}" list "${list}")
file(WRITE "${OUTPUT}" "${list}")
