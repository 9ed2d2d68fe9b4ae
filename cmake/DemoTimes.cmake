# Writes the Debian package's postinst, which gives the installed demo game
# folder's files back the last-write times that tallo-make-demo gave them.
# Every file of a package carries one time, that of its build
# (SOURCE_DATE_EPOCH), so that two builds of the same sources are the same
# package; but the report of a game folder is of its newest save, and with
# one time for all of them that would be whichever save's name sorts first.
#
#   cmake -DDEMO=build/demo -DINSTALLED=/usr/share/tallo/demo -DOUTPUT=build/package/postinst
#         -P cmake/DemoTimes.cmake
#
# The times are the seconds of the generated files; dpkg's DPKG_ROOT (empty
# but for an install into another root) leads to the installed folder.

file(GLOB_RECURSE files RELATIVE ${DEMO} ${DEMO}/*)
list(SORT files)
set(lines)
foreach(file IN LISTS files)
  file(TIMESTAMP ${DEMO}/${file} seconds "%s" UTC)
  string(APPEND lines "\ttouch -c -m -d @${seconds} \"$demo/${file}\"\n")
endforeach()
file(WRITE ${OUTPUT}.new "#!/bin/sh
# The demo game folder's files get back the last-write times of their own:
# the package gives every file the one time of its build, and the report of
# a game folder is of its newest save.
set -e
if [ \"$1\" = configure ]; then
\tdemo=\"$DPKG_ROOT${INSTALLED}\"
${lines}fi
exit 0
")
file(CHMOD ${OUTPUT}.new PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
     WORLD_READ WORLD_EXECUTE)
file(RENAME ${OUTPUT}.new ${OUTPUT})
