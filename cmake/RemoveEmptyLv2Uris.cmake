# Removes the statements whose object is the empty URI (<>) from a generated LV2 Turtle file.
# Usage: cmake -D TTL_FILE=<path> -P RemoveEmptyLv2Uris.cmake
if(NOT EXISTS "${TTL_FILE}")
    message(FATAL_ERROR "No LV2 description at ${TTL_FILE}")
endif()

file(READ "${TTL_FILE}" content)
string(REGEX REPLACE "\n[ \t]*[A-Za-z]+:[A-Za-z]+[ \t]+<>[ \t]*;[ \t]*" "" content "${content}")
file(WRITE "${TTL_FILE}" "${content}")
