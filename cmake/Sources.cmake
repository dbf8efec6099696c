# tavello_sources(<var> <folder>...): every source, header and resource file below the folders,
# kept up to date on rebuild. Headers are listed so AUTOMOC always sees new Q_OBJECT classes.
function(tavello_sources var)
  set(_all)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE _found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h ${CMAKE_SOURCE_DIR}/${dir}/*.qrc)
    list(APPEND _all ${_found})
  endforeach()
  set(${var} ${_all} PARENT_SCOPE)
endfunction()

# tavello_library(<name> <sources>): a static library, or an interface one while a folder is still empty.
# TAVELLO_SCOPE is the scope keyword to use for its usage requirements.
macro(tavello_library name sources)
  if("${sources}" STREQUAL "")
    add_library(${name} INTERFACE)
    set(TAVELLO_SCOPE INTERFACE)
  else()
    add_library(${name} STATIC ${sources})
    set(TAVELLO_SCOPE PUBLIC)
  endif()
endmacro()
