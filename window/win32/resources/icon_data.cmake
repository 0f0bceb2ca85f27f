# Writes the icon file's one image and a one-entry icon group directory as the
# raw data blocks of two resources. The resource compiler's ICON statement
# would number the image itself, and the program file must carry it under a
# fixed id, so both resources are written raw. CMake cannot write binary
# files, hence data blocks of 16-bit little-endian words rather than blobs.
#   cmake -DICON=<file.ico> -DIMAGE=<image.inc> -DGROUP=<group.inc> -P icon_data.cmake
# The group's last word is ICON_IMAGE_ID, which the including script defines.

file(READ "${ICON}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR file_size "${digits} / 2")

# Reads an unsigned little-endian field of the icon file.
function(read_field out offset width)
    math(EXPR end "${offset} + ${width}")
    if(end GREATER file_size)
        message(FATAL_ERROR "${ICON}: truncated at byte ${offset}")
    endif()
    set(value 0)
    math(EXPR last "${width} - 1")
    foreach(i RANGE ${last} 0 -1)
        math(EXPR at "2 * (${offset} + ${i})")
        string(SUBSTRING "${hex}" ${at} 2 byte)
        math(EXPR value "(${value} << 8) + 0x${byte}")
    endforeach()
    set(${out} ${value} PARENT_SCOPE)
endfunction()

read_field(reserved 0 2)
read_field(type 2 2)
read_field(count 4 2)
if(NOT reserved EQUAL 0 OR NOT type EQUAL 1 OR NOT count EQUAL 1)
    message(FATAL_ERROR "${ICON}: not an icon file with exactly one image")
endif()
read_field(image_size 14 4)
read_field(image_offset 18 4)
math(EXPR image_end "${image_offset} + ${image_size}")
if(image_end GREATER file_size OR image_offset LESS 22)
    message(FATAL_ERROR "${ICON}: the image lies outside the file")
endif()
math(EXPR odd "${image_size} % 2")
if(odd)
    message(FATAL_ERROR "${ICON}: an image of an odd byte count cannot be written as words")
endif()

# Turns hex digits into a BEGIN ... END block of words, eight to a line.
function(words_block out digits_of_bytes tail)
    string(REGEX REPLACE "(..)(..)" "0x\\2\\1, " words "${digits_of_bytes}")
    string(REPEAT "0x...., " 8 line)
    string(REGEX REPLACE "(${line})" "\\1\n" words "${words}")
    string(REPLACE " \n" "\n" words "${words}")
    string(REGEX REPLACE "[ \n]+$" "" words "${words}")
    string(REPLACE "\n" "\n    " words "${words}")
    if(tail STREQUAL "")
        string(REGEX REPLACE ",$" "" words "${words}")
    else()
        string(APPEND words " ${tail}")
    endif()
    set(${out} "BEGIN\n    ${words}\nEND\n" PARENT_SCOPE)
endfunction()

math(EXPR image_at "2 * ${image_offset}")
math(EXPR image_digits "2 * ${image_size}")
string(SUBSTRING "${hex}" ${image_at} ${image_digits} image_hex)
words_block(image_block "${image_hex}" "")

# The group directory: reserved 0, type 1, one entry; the entry is the icon
# file's own (width, height, colours, reserved, planes, bits, size) with the
# image's resource id in place of its file offset.
string(SUBSTRING "${hex}" 12 24 entry_hex)
words_block(group_block "000001000100${entry_hex}" "ICON_IMAGE_ID")

set(header "// Generated from ${ICON} by icon_data.cmake. Do not edit.\n")
foreach(part IMAGE GROUP)
    string(TOLOWER "${part}" name)
    file(WRITE "${${part}}.tmp" "${header}${${name}_block}")
    file(COPY_FILE "${${part}}.tmp" "${${part}}" ONLY_IF_DIFFERENT)
    file(REMOVE "${${part}}.tmp")
endforeach()
