# Reads the newest entry of debian/changelog:
#
#   zahlora (0.2.0) unstable; urgency=medium
#
#     * A change, possibly
#       over more lines.
#
#    -- Name <address>  Sun, 13 Dec 2026 20:00:00 +0000
#
# and sets ZAHLORA_CHANGELOG_VERSION (the upstream part of the version, without epoch and Debian
# revision), ZAHLORA_RELEASE_DATE (yyyy-mm-dd of the entry's date) and ZAHLORA_RELEASE_NOTES (the
# entry's items as XML <li> elements, for the AppStream release). A changelog that does not read
# this way stops the configuration.
set(_changelog ${CMAKE_CURRENT_LIST_DIR}/../debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_changelog})
# Read as text and split at the line ends by hand: a CMake list would split lines at semicolons.
file(READ ${_changelog} _text)
string(REPLACE ";" "@SEMICOLON@" _text "${_text}")
string(REPLACE "\n" ";" _lines "${_text}")

list(GET _lines 0 _first)
if(NOT _first MATCHES "^zahlora \\(([0-9]+:)?([0-9]+\\.[0-9]+\\.[0-9]+)(-[^)]*)?\\) ")
    message(FATAL_ERROR "debian/changelog: the first line names no version x.y.z of zahlora: ${_first}")
endif()
set(ZAHLORA_CHANGELOG_VERSION ${CMAKE_MATCH_2})

set(_items "")
set(_item "")
set(ZAHLORA_RELEASE_DATE "")
list(REMOVE_AT _lines 0)
foreach(_line IN LISTS _lines)
    if(_line MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
        set(_day ${CMAKE_MATCH_1})
        set(_month_name ${CMAKE_MATCH_2})
        set(_year ${CMAKE_MATCH_3})
        set(_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
        list(FIND _names ${_month_name} _month)
        if(_month LESS 0)
            message(FATAL_ERROR "debian/changelog: unknown month in: ${_line}")
        endif()
        math(EXPR _month "${_month} + 1")
        if(_month LESS 10)
            set(_month 0${_month})
        endif()
        if(_day LESS 10)
            string(REGEX REPLACE "^0?" "0" _day ${_day})
        endif()
        set(ZAHLORA_RELEASE_DATE ${_year}-${_month}-${_day})
        break()
    elseif(_line MATCHES "^  \\* (.*)$")
        list(APPEND _items "${_item}")
        set(_item "${CMAKE_MATCH_1}")
    elseif(_line MATCHES "^    +(.*)$")
        string(APPEND _item " ${CMAKE_MATCH_1}")
    endif()
endforeach()
list(APPEND _items "${_item}")
if(ZAHLORA_RELEASE_DATE STREQUAL "")
    message(FATAL_ERROR "debian/changelog: the newest entry has no trailer line with its date")
endif()

set(ZAHLORA_RELEASE_NOTES "")
foreach(_item IN LISTS _items)
    if(_item STREQUAL "")
        continue()
    endif()
    string(REPLACE "&" "&amp;" _item "${_item}")
    string(REPLACE "<" "&lt;" _item "${_item}")
    string(REPLACE ">" "&gt;" _item "${_item}")
    string(REPLACE "@SEMICOLON@" ";" _item "${_item}")
    string(APPEND ZAHLORA_RELEASE_NOTES "          <li>${_item}</li>\n")
endforeach()
string(STRIP "${ZAHLORA_RELEASE_NOTES}" ZAHLORA_RELEASE_NOTES)
