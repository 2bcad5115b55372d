# path_to_file_url(PATH OUT): the file:// URL of an absolute PATH, taken as written: unreserved
# characters and '/' stay, every other byte is percent-encoded.
function(path_to_file_url path out)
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

