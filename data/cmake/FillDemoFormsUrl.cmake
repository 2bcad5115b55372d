# cmake -DSOURCE=<list.xml.in> -DFORMS_DIR=<folder> -DOUTPUT=<list.xml> -P FillDemoFormsUrl.cmake
#
# Writes the demo directory list with @DEMO_FORMS_URL@ replaced by the file:// URL of the forms
# folder. Nothing else in the list is touched: its values are taken literally by the loader.

foreach(argument SOURCE FORMS_DIR OUTPUT)
    if(NOT DEFINED ${argument})
        message(FATAL_ERROR "FillDemoFormsUrl.cmake needs -D${argument}=...")
    endif()
endforeach()

# A path as the path part of a file:// URL: unreserved characters and '/' stay, every other byte
# is percent-encoded.
function(path_to_file_url path out)
    file(REAL_PATH "${path}" path)
    set(url "")
    string(LENGTH "${path}" length)
    math(EXPR last "${length} - 1")
    foreach(i RANGE 0 ${last})
        string(SUBSTRING "${path}" ${i} 1 c)
        if(c MATCHES "^[A-Za-z0-9/._~-]$")
            string(APPEND url "${c}")
        else()
            string(HEX "${c}" hex)
            string(TOUPPER "${hex}" hex)
            string(APPEND url "%${hex}")
        endif()
    endforeach()
    set(${out} "file://${url}" PARENT_SCOPE)
endfunction()

path_to_file_url("${FORMS_DIR}" forms_url)
file(READ "${SOURCE}" list)
string(REPLACE "@DEMO_FORMS_URL@" "${forms_url}" list "${list}")
file(WRITE "${OUTPUT}" "${list}")
