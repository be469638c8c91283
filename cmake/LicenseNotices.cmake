# Copies the licence notices of the outside works the game is made with into
# the bundle's Licenses folder, from the installed Debian packages' own
# copyright files (never written by hand), at build time, once the program
# and its modules are linked:
#   cmake -DOUT=<folder> -DLINKED=<binary;...> -DHELPERS=<binary;...>
#         -DCREDITS=<libraries.txt> -DFILES=<file;...> -DSOUND_RECIPES=<sounds.txt>
#         -DEXTRA=<name=file;...> -P LicenseNotices.cmake
# LINKED are the built program and modules. Every library each one loads,
# as the loader finds them (ldd: the libraries it links and all that those
# bring in, such as the web engine's GTK, Pango, HarfBuzz and zlib), is
# looked up in the package database; HELPERS are programs a linked library
# starts in processes of its own (the web engine's web and network
# processes), whose packages and libraries are followed the same way. So
# the notices follow what is loaded and cannot fall behind. CREDITS lists
# the source package of every library the credits name: a library a LINKED
# file links directly from a source package it does not list stops the
# build, and so does a listed source package none of whose libraries was
# found (the credits would name a library whose notice is missing). FILES
# are installed files whose package is looked up (the fonts); the
# soundfont's package is the one the sound recipes name ("soundfont FILE
# package=NAME"); EXTRA are copyright files of sources built here (Box2D's
# Debian copyright).
# Each package's /usr/share/doc/<package>/copyright becomes <package>.txt,
# and the full licence texts those files point to in /usr/share/common-licenses
# are copied beside them. A missing notice stops the build.
cmake_minimum_required(VERSION 3.25)

# The Debian packages ("package" or "package:arch") that installed the
# files, in one look-up: owner_<file> is set for each. A file is tried
# under its real path too, as the package database may name either side of
# a merged /usr.
function(packages_owning files)
    set(asked)
    foreach(file IN LISTS files)
        get_filename_component(real ${file} REALPATH)
        list(APPEND asked ${file} ${real})
    endforeach()
    list(REMOVE_DUPLICATES asked)
    # Files no package owns make the status non-zero; the others are still listed.
    execute_process(COMMAND dpkg-query -S ${asked} OUTPUT_VARIABLE listing ERROR_QUIET)
    string(REPLACE "\n" ";" listing "${listing}")
    foreach(line IN LISTS listing)
        # "package:arch: /path" or "package: /path"; "diversion by ..." lines have no package
        if(line MATCHES "^([^ ,]+): (/.*)$")
            set(owned_${CMAKE_MATCH_2} ${CMAKE_MATCH_1})
        endif()
    endforeach()
    foreach(file IN LISTS files)
        get_filename_component(real ${file} REALPATH)
        if(DEFINED owned_${file})
            set(owner_${file} ${owned_${file}} PARENT_SCOPE)
        elseif(DEFINED owned_${real})
            set(owner_${file} ${owned_${real}} PARENT_SCOPE)
        else()
            message(FATAL_ERROR "No Debian package owns ${file}: its licence notice cannot be copied")
        endif()
    endforeach()
endfunction()

# The source package of each package, in one look-up: source_<package> (the
# package as dpkg-query -S names it) is set for each.
function(source_packages packages)
    if(NOT packages)
        return()
    endif()
    execute_process(COMMAND dpkg-query -W -f=\${binary:Package}|\${source:Package}\\n ${packages}
                    OUTPUT_VARIABLE listing RESULT_VARIABLE status ERROR_VARIABLE error)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "The source packages of ${packages} are unknown: ${error}")
    endif()
    string(REPLACE "\n" ";" listing "${listing}")
    foreach(line IN LISTS listing)
        if(line MATCHES "^([^|]+)[|]([^ ]+)")
            set(found_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
        endif()
    endforeach()
    foreach(package IN LISTS packages)
        # binary:Package carries ":arch" only for packages of several architectures.
        string(REGEX REPLACE ":.*" "" bare "${package}")
        if(DEFINED found_${package})
            set(source_${package} ${found_${package}} PARENT_SCOPE)
        elseif(DEFINED found_${bare})
            set(source_${package} ${found_${bare}} PARENT_SCOPE)
        else()
            message(FATAL_ERROR "The source package of ${package} is unknown")
        endif()
    endforeach()
endfunction()

# The libraries a binary loads (ldd: its whole tree, resolved as the loader
# does), appended to the list named by out; with needed set, also the
# libraries it names itself (its dynamic section's NEEDED entries).
function(libraries_loaded binary out needed)
    set(paths ${${out}})
    execute_process(COMMAND ldd ${binary} OUTPUT_VARIABLE ldd_lines RESULT_VARIABLE status ERROR_VARIABLE error)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "Cannot find the libraries ${binary} loads: ${error}")
    endif()
    # "\tlibz.so.1 => /lib/x86_64-linux-gnu/libz.so.1 (0x...)", "\t/lib64/ld-linux-x86-64.so.2 (0x...)"
    string(REPLACE "\n" ";" ldd_lines "${ldd_lines}")
    foreach(line IN LISTS ldd_lines)
        if(line MATCHES "=> not found")
            message(FATAL_ERROR "${binary} loads ${line}, which the loader does not find: its licence notice cannot be copied")
        elseif(line MATCHES "^[ \t]*([^ \t]+) => (/[^ \t]+)")
            set(path_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
            list(APPEND paths ${CMAKE_MATCH_2})
        elseif(line MATCHES "^[ \t]*(/[^ \t]+) \\(")
            list(APPEND paths ${CMAKE_MATCH_1})
        endif()
    endforeach()
    set(${out} ${paths} PARENT_SCOPE)
    if(needed)
        execute_process(COMMAND readelf -d --wide ${binary} OUTPUT_VARIABLE dynamic RESULT_VARIABLE status
                        ERROR_VARIABLE error)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "Cannot read the libraries ${binary} links: ${error}")
        endif()
        set(direct_entries ${${needed}})
        string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]+\\]" entries "${dynamic}")
        foreach(entry IN LISTS entries)
            string(REGEX REPLACE ".*\\[(.*)\\]" "\\1" soname "${entry}")
            set(path "${path_${soname}}")
            if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
                message(FATAL_ERROR "${binary} links ${soname}, which the loader does not find: its licence notice cannot be copied")
            endif()
            list(APPEND direct_entries "${binary}|${soname}|${path}")
        endforeach()
        set(${needed} ${direct_entries} PARENT_SCOPE)
    endif()
endfunction()

# The credited libraries: source package -> name.
set(credited)
if(CREDITS)
    file(STRINGS ${CREDITS} lines REGEX "^[^#]")
    foreach(line IN LISTS lines)
        if(line MATCHES "^([^ ]+) (.+)$")
            list(APPEND credited ${CMAKE_MATCH_1})
            set(credit_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
        endif()
    endforeach()
endif()

set(loaded)
set(direct)
foreach(binary IN LISTS LINKED)
    libraries_loaded(${binary} loaded direct)
endforeach()
foreach(helper IN LISTS HELPERS)
    if(NOT EXISTS ${helper})
        message(FATAL_ERROR "${helper} not found: the libraries it loads cannot be looked up")
    endif()
    list(APPEND loaded ${helper})
    libraries_loaded(${helper} loaded "")
endforeach()
list(REMOVE_DUPLICATES loaded)
packages_owning("${loaded}")
set(qualified)
foreach(path IN LISTS loaded)
    list(APPEND qualified ${owner_${path}})
endforeach()
list(REMOVE_DUPLICATES qualified)
source_packages("${qualified}")

set(packages)
set(sources)
foreach(package IN LISTS qualified)
    string(REGEX REPLACE ":.*" "" bare "${package}")
    list(APPEND packages ${bare})
    list(APPEND sources ${source_${package}})
endforeach()
if(CREDITS)
    # What the program and its modules link directly is named in the credits.
    foreach(entry IN LISTS direct)
        string(REPLACE "|" ";" entry "${entry}")
        list(GET entry 0 binary)
        list(GET entry 1 soname)
        list(GET entry 2 path)
        set(owner ${owner_${path}})
        set(source ${source_${owner}})
        if(NOT source IN_LIST credited)
            message(FATAL_ERROR "${binary} links ${soname} (${owner}, from ${source}), which the credits do not "
                                "name: add \"${source} NAME\" to ${CREDITS} and NAME with its licence to the "
                                "credits' libraries (CREDITS_PLATFORMPORT) in every language")
        endif()
    endforeach()
    # Every library the credits name has its notice.
    foreach(source IN LISTS credited)
        if(NOT source IN_LIST sources)
            message(FATAL_ERROR "The credits name ${credit_${source}} (source package ${source}), but nothing the "
                                "program, its modules or the programs they start load comes from it, so its "
                                "notice is not copied: correct ${CREDITS} and the credits' libraries")
        endif()
    endforeach()
endif()

foreach(file IN LISTS FILES)
    packages_owning("${file}")
    string(REGEX REPLACE ":.*" "" owner "${owner_${file}}")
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
