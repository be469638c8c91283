# Copies the licence notices of the outside works the game is made with into
# the bundle's Licenses folder, from the installed Debian packages' own
# copyright files (never written by hand), at build time, once the program
# and its modules are linked:
#   cmake -DOUT=<folder> -DLINKED=<binary;...> -DCREDITS=<libraries.txt>
#         -DFILES=<file;...> -DSOUND_RECIPES=<sounds.txt> -DEXTRA=<name=file;...>
#         -P LicenseNotices.cmake
# LINKED are the built program and modules: every library each links (its
# dynamic section's NEEDED entries), found where the loader finds it (ldd),
# is looked up in the package database; so the notices follow what is
# linked and cannot fall behind. CREDITS lists the source package of every
# library the credits name: a linked library from a source package it does
# not list stops the build. FILES are installed files whose package is
# looked up (the fonts); the soundfont's package is the one the sound
# recipes name ("soundfont FILE package=NAME"); EXTRA are copyright files of
# sources built here (Box2D's Debian copyright).
# Each package's /usr/share/doc/<package>/copyright becomes <package>.txt,
# and the full licence texts those files point to in /usr/share/common-licenses
# are copied beside them. A missing notice stops the build.
cmake_minimum_required(VERSION 3.25)

# The Debian package that installed a file (its real path tried too: the
# package database may name either side of a merged /usr).
function(package_owning file out)
    execute_process(COMMAND dpkg-query -S ${file} OUTPUT_VARIABLE owner RESULT_VARIABLE status
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT status EQUAL 0)
        get_filename_component(real ${file} REALPATH)
        execute_process(COMMAND dpkg-query -S ${real} OUTPUT_VARIABLE owner RESULT_VARIABLE status
                        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "No Debian package owns ${file}: its licence notice cannot be copied")
    endif()
    # "package:arch: /path" or "package: /path" (the package as dpkg-query -W takes it)
    string(REGEX REPLACE ": .*" "" owner "${owner}")
    set(${out} ${owner} PARENT_SCOPE)
endfunction()

# The credited libraries: source package -> name.
set(credited)
if(CREDITS)
    file(STRINGS ${CREDITS} lines REGEX "^[^#]")
    foreach(line IN LISTS lines)
        if(line MATCHES "^([^ ]+) (.+)$")
            list(APPEND credited ${CMAKE_MATCH_1})
        endif()
    endforeach()
endif()

set(packages)
foreach(binary IN LISTS LINKED)
    execute_process(COMMAND readelf -d --wide ${binary} OUTPUT_VARIABLE dynamic RESULT_VARIABLE status
                    ERROR_VARIABLE error)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "Cannot read the libraries ${binary} links: ${error}")
    endif()
    execute_process(COMMAND ldd ${binary} OUTPUT_VARIABLE loaded RESULT_VARIABLE status ERROR_VARIABLE error)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "Cannot find the libraries ${binary} links: ${error}")
    endif()
    # "\tlibz.so.1 => /lib/x86_64-linux-gnu/libz.so.1 (0x...)"
    string(REPLACE "\n" ";" loaded "${loaded}")
    foreach(line IN LISTS loaded)
        if(line MATCHES "^[ \t]*([^ \t]+) => ([^ \t]+)")
            set("path_${CMAKE_MATCH_1}" ${CMAKE_MATCH_2})
        endif()
    endforeach()
    string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]+\\]" needed "${dynamic}")
    foreach(entry IN LISTS needed)
        string(REGEX REPLACE ".*\\[(.*)\\]" "\\1" soname "${entry}")
        set(path "${path_${soname}}")
        if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
            message(FATAL_ERROR "${binary} links ${soname}, which the loader does not find: its licence notice cannot be copied")
        endif()
        package_owning(${path} qualified)
        string(REGEX REPLACE ":.*" "" owner "${qualified}")
        list(APPEND packages ${owner})
        if(CREDITS)
            execute_process(COMMAND dpkg-query -W -f=\${source:Package} ${qualified} OUTPUT_VARIABLE source
                            RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
            string(REGEX REPLACE " .*" "" source "${source}")
            if(NOT status EQUAL 0 OR source STREQUAL "")
                message(FATAL_ERROR "The source package of ${owner} (${soname}) is unknown")
            endif()
            if(NOT source IN_LIST credited)
                message(FATAL_ERROR "${binary} links ${soname} (${owner}, from ${source}), which the credits do not "
                                    "name: add \"${source} NAME\" to ${CREDITS} and NAME with its licence to the "
                                    "credits' libraries (CREDITS_PLATFORMPORT) in every language")
            endif()
        endif()
    endforeach()
endforeach()
foreach(file IN LISTS FILES)
    package_owning(${file} owner)
    string(REGEX REPLACE ":.*" "" owner "${owner}")
    list(APPEND packages ${owner})
endforeach()
if(SOUND_RECIPES)
    file(STRINGS ${SOUND_RECIPES} soundfonts REGEX "^soundfont ")
    foreach(line IN LISTS soundfonts)
        if(line MATCHES "package=([^ ]+)")
            list(APPEND packages ${CMAKE_MATCH_1})
        endif()
    endforeach()
endif()
list(REMOVE_DUPLICATES packages)

file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
set(notices)
foreach(package IN LISTS packages)
    set(copyright /usr/share/doc/${package}/copyright)
    if(NOT EXISTS ${copyright})
        message(FATAL_ERROR "${copyright} not found: install ${package} (scripts/bootstrap does)")
    endif()
    configure_file(${copyright} ${OUT}/${package}.txt COPYONLY)
    list(APPEND notices ${copyright})
endforeach()
foreach(entry IN LISTS EXTRA)
    string(REGEX REPLACE "=.*" "" name "${entry}")
    string(REGEX REPLACE "^[^=]*=" "" copyright "${entry}")
    if(NOT EXISTS ${copyright})
        message(FATAL_ERROR "${copyright} not found: the licence notice of ${name} cannot be copied")
    endif()
    configure_file(${copyright} ${OUT}/${name}.txt COPYONLY)
    list(APPEND notices ${copyright})
endforeach()

# The full texts the notices refer to.
set(common)
foreach(copyright IN LISTS notices)
    file(READ ${copyright} text)
    string(REGEX MATCHALL "/usr/share/common-licenses/[A-Za-z0-9.+-]+" named "${text}")
    list(APPEND common ${named})
endforeach()
list(REMOVE_DUPLICATES common)
foreach(path IN LISTS common)
    string(REGEX REPLACE "[.]$" "" path "${path}")
    if(EXISTS ${path} AND NOT IS_DIRECTORY ${path})
        get_filename_component(name ${path} NAME)
        configure_file(${path} ${OUT}/common-licenses/${name} COPYONLY)
    endif()
endforeach()
