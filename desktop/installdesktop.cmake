# Install step: the desktop's files for the programs installed under
# CMAKE_INSTALL_PREFIX, then the caches of that prefix. The autostart entry
# goes to $TOVRIN_AUTOSTART_DIR when set; else, for a prefix in the user's
# home (~/.local, however the home is reached), into the user's own autostart
# folder, which is the one the desktop reads for them; for /usr and
# /usr/local into /etc/xdg/autostart, the one folder of the desktop's default
# search that they share; else <prefix>/etc/xdg/autostart.
get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
get_filename_component(real_prefix "${prefix}" REALPATH)
set(staged "$ENV{DESTDIR}")
set(home_prefix "")
if(NOT "$ENV{HOME}" STREQUAL "")
    get_filename_component(home_prefix "$ENV{HOME}/.local" REALPATH)
endif()
if(NOT "$ENV{TOVRIN_AUTOSTART_DIR}" STREQUAL "")
    set(autostart "$ENV{TOVRIN_AUTOSTART_DIR}")
elseif(staged STREQUAL "" AND NOT home_prefix STREQUAL "" AND real_prefix STREQUAL home_prefix)
    if(NOT "$ENV{XDG_CONFIG_HOME}" STREQUAL "")
        set(autostart "$ENV{XDG_CONFIG_HOME}/autostart")
    else()
        set(autostart "$ENV{HOME}/.config/autostart")
    endif()
elseif(prefix STREQUAL "/usr" OR prefix STREQUAL "/usr/local")
    set(autostart "/etc/xdg/autostart")
else()
    set(autostart "${prefix}/etc/xdg/autostart")
endif()

execute_process(
    COMMAND "${TOVRIN_DESKTOP_FILES}" "${prefix}/bin" "${staged}${prefix}/share"
            "${staged}${autostart}"
    OUTPUT_VARIABLE written ERROR_VARIABLE problem RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "The desktop files could not be written: ${problem}")
endif()
string(STRIP "${written}" written)
string(REPLACE "\n" ";" written "${written}")
foreach(file IN LISTS written)
    message(STATUS "Installing: ${file}")
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${file}")
endforeach()

# A staged install leaves the caches to whoever unpacks it; a missing tool
# only leaves them older.
if(staged STREQUAL "")
    find_program(TOVRIN_UPDATE_MIME update-mime-database)
    find_program(TOVRIN_UPDATE_DESKTOP update-desktop-database)
    if(TOVRIN_UPDATE_MIME)
        execute_process(COMMAND "${TOVRIN_UPDATE_MIME}" "${prefix}/share/mime")
    endif()
    if(TOVRIN_UPDATE_DESKTOP)
        execute_process(COMMAND "${TOVRIN_UPDATE_DESKTOP}" "${prefix}/share/applications")
    endif()
endif()
