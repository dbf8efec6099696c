# Lays out the distribution folder (the folder tavellosetup installs from).
# Called at build time with DIST, SOURCE, SETUP, PROGRAM, REMOVE and SCANNER set.
# Files that have not changed are left alone, so a rebuild copies nothing.

function(copy_program from to)
  file(COPY_FILE "${from}" "${DIST}/${to}" ONLY_IF_DIFFERENT)
  file(CHMOD "${DIST}/${to}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
       GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endfunction()

function(copy_data from)
  get_filename_component(_name "${from}" NAME)
  file(COPY_FILE "${from}" "${DIST}/${_name}" ONLY_IF_DIFFERENT)
endfunction()

file(MAKE_DIRECTORY "${DIST}")
copy_program("${SETUP}" tavellosetup)
copy_program("${PROGRAM}" tavellopro)
copy_program("${REMOVE}" uninstall)
copy_program("${SCANNER}" tavello-ladspa-scan)

foreach(_text readme.txt license.txt news.txt)
  copy_data("${SOURCE}/setup/dist/${_text}")
endforeach()

# The interface descriptions; tlconfig.ini is the built-in one.
file(GLOB _descriptions "${SOURCE}/res/*.ini")
foreach(_ini ${_descriptions})
  copy_data("${_ini}")
endforeach()

# The help page joins the distribution as soon as the program ships one.
file(GLOB_RECURSE _help "${SOURCE}/res/tavellohelppro.html")
foreach(_page ${_help})
  copy_data("${_page}")
endforeach()
