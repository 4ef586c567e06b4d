# The build's copy of the program folder (cmake/CopyProgramFolder.cmake, the target programfolder) run
# twice on a scratch binary folder: the first copies every file, the shipped Tolvane.ini among them;
# between the two an administrator edits Tolvane.ini and a language file goes stale. The second brings
# the language file back and leaves the edited settings as they were.
#   cmake -DSOURCE_DIR=<source> -DWORK=<scratch folder> -P EditedSettingsSurviveARebuild.cmake
set(dest ${WORK}/bin)
file(REMOVE_RECURSE ${WORK})
function(build_copy)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE=${SOURCE_DIR}/programfolder -DDEST=${dest}
                          -P ${SOURCE_DIR}/cmake/CopyProgramFolder.cmake RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the copy failed: ${status}")
  endif()
endfunction()
function(expect_same a b what)
  file(SHA256 ${a} ha)
  file(SHA256 ${b} hb)
  if(NOT ha STREQUAL hb)
    message(FATAL_ERROR "${what}")
  endif()
endfunction()

build_copy()
expect_same(${dest}/Tolvane.ini ${SOURCE_DIR}/programfolder/Tolvane.ini "a first build copies the shipped Tolvane.ini")
set(edited "[Security]\nInitialPassword=OURS\nArchivePassword=FIRM\n")
file(WRITE ${dest}/Tolvane.ini "${edited}")
file(WRITE ${dest}/ondrel.Lan "stale")

build_copy()
file(READ ${dest}/Tolvane.ini kept)
if(NOT kept STREQUAL edited)
  message(FATAL_ERROR "the rebuild replaced the edited Tolvane.ini:\n${kept}")
endif()
expect_same(${dest}/ondrel.Lan ${SOURCE_DIR}/programfolder/ondrel.Lan "the rebuild left a stale program file")
file(REMOVE_RECURSE ${WORK})
message(STATUS "the edited Tolvane.ini survived the rebuild")
