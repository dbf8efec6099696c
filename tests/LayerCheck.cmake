# The include rules of the layers, checked over the sources:
#   cmake -DSOURCE_DIR=<tree> [-DWINDOW_HEADERS=<list file>] -P tests/LayerCheck.cmake
# Calls go down only. Each folder lists the folders it may include from; a file
# in the list below may also reach the folders named with it. An include of the
# form "../x" and, below the windows, a Qt Gui or Widgets header are refused too.
# Fails with one line per wrong include.

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(allowed_platform platform)
set(allowed_mpegaudio mpegaudio)
set(allowed_audio audio platform mpegaudio)
set(allowed_res res platform)
set(allowed_app app audio res platform mpegaudio)
set(allowed_desk desk views app audio res platform mpegaudio)
set(allowed_views views desk app audio res platform mpegaudio)
# The installer and uninstaller stand beside the main program, on the platform layer only.
set(allowed_setup setup platform)
# Folders whose code stays free of windows: Qt Core at most (mpegaudio: no Qt at all).
set(no_widgets platform mpegaudio audio res app)

# The composition root: the one file of the core that knows the windows.
set(root_files app/DeckoraApp.cpp app/DeckoraApp.h)
set(root_allowed desk views)
# The black skin's build step writes the desk's own pictures out as files: it may
# reach the picture module and the tables that name the pictures, no other desk file.
set(blackskin_files setup/blackskin/BlackskinPictures.cpp)
set(blackskin_includes desk/pictures/BuiltInPictures.h desk/SkinTables.h)
# The program's entry makes the Qt application that the windows need.
set(window_files ${root_files} app/main.cpp)

# The short names of the Qt window headers (<QWidget>, <QPainter>...), when given.
set(window_headers "")
if(WINDOW_HEADERS AND EXISTS "${WINDOW_HEADERS}")
  file(READ "${WINDOW_HEADERS}" window_headers)
endif()

set(errors "")
set(count 0)

function(line_of file text out)
  file(STRINGS "${file}" lines)
  set(n 0)
  foreach(line IN LISTS lines)
    math(EXPR n "${n} + 1")
    string(FIND "${line}" "${text}" at)
    if(NOT at EQUAL -1)
      set(${out} ${n} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "?" PARENT_SCOPE)
endfunction()

foreach(folder platform mpegaudio audio res app desk views setup)
  file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(rel IN LISTS files)
    set(allowed ${allowed_${folder}})
    if(rel IN_LIST root_files)
      list(APPEND allowed ${root_allowed})
    endif()
    file(STRINGS "${SOURCE_DIR}/${rel}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(inc IN LISTS includes)
      set(problem "")
      if(inc MATCHES "#[ \t]*include[ \t]*\"([^\"]*)\"")
        set(target "${CMAKE_MATCH_1}")
        if(target MATCHES "(^|/)\\.\\./")
          set(problem "includes \"${target}\" by a relative path; name it from the source root")
        elseif(target MATCHES "^([a-z]+)/")
          set(top "${CMAKE_MATCH_1}")
          # Only the source folders are layers; anything else (a generated file) is not checked.
          if(top MATCHES "^(platform|mpegaudio|audio|res|app|desk|views|setup)$" AND NOT top IN_LIST allowed
             AND NOT (rel IN_LIST blackskin_files AND target IN_LIST blackskin_includes))
            string(REPLACE ";" "/, " names "${allowed}")
            set(problem "${folder}/ may not include ${target} (it uses only ${names}/)")
          endif()
        endif()
      elseif(inc MATCHES "#[ \t]*include[ \t]*<([^>]*)>")
        set(target "${CMAKE_MATCH_1}")
        if(folder STREQUAL "mpegaudio" AND target MATCHES "^Q")
          set(problem "mpegaudio/ uses no Qt, but includes <${target}>")
        elseif(folder IN_LIST no_widgets AND NOT rel IN_LIST window_files
               AND (target MATCHES "^(QtGui|QtWidgets)/" OR target IN_LIST window_headers))
          set(problem "${folder}/ stays free of windows (Qt Core only), but includes <${target}>")
        endif()
      endif()
      if(problem)
        line_of("${SOURCE_DIR}/${rel}" "${inc}" line)
        string(APPEND errors "${rel}:${line}: ${problem}\n")
        math(EXPR count "${count} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(count GREATER 0)
  message(FATAL_ERROR "${count} include(s) cross a layer the wrong way:\n${errors}")
endif()
message(STATUS "Layer check: every include goes down.")
