# Copies the program-folder files beside the binaries at every build:
#   cmake -DSOURCE=<programfolder> -DDEST=<build>/bin -P CopyProgramFolder.cmake
# The installation settings Tolvane.ini are copied only when the binary folder holds none: the one an
# administrator edited there (passwords, the firm's data folder) survives every rebuild.
file(GLOB names RELATIVE ${SOURCE} ${SOURCE}/*)
file(MAKE_DIRECTORY ${DEST})
foreach(name IN LISTS names)
  if(IS_DIRECTORY ${SOURCE}/${name})
    continue()
  endif()
  if(name STREQUAL "Tolvane.ini" AND EXISTS ${DEST}/${name})
    continue()
  endif()
  file(COPY_FILE ${SOURCE}/${name} ${DEST}/${name} ONLY_IF_DIFFERENT)
endforeach()
