# Copies the licence notices of the outside works the game is made with into
# the bundle's Licenses folder, from the installed Debian packages' own
# copyright files (never written by hand), at build time:
#   cmake -DOUT=<folder> -DPACKAGES=<pkg;...> -DFILES=<file;...>
#         -DSOUND_RECIPES=<sounds.txt> -DEXTRA=<name=file;...> -P LicenseNotices.cmake
# PACKAGES are Debian packages named directly (the libraries); FILES are
# installed files whose package is looked up (the fonts); the soundfont's
# package is the one the sound recipes name ("soundfont FILE package=NAME");
# EXTRA are copyright files of sources built here (Box2D's Debian copyright).
# Each package's /usr/share/doc/<package>/copyright becomes <package>.txt,
# and the full licence texts those files point to in /usr/share/common-licenses
# are copied beside them. A missing notice stops the build.
cmake_minimum_required(VERSION 3.25)

set(packages ${PACKAGES})
foreach(file IN LISTS FILES)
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
