# The fuzz build (scripts/reliability fuzz): clang with libFuzzer, AddressSanitizer and UBSan (no
# recovery), holding only the libraries the fuzz targets link, never the program or the tests.
# Configured on its own tree: cmake -S . -B build-fuzz -DTOLVANE_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "The fuzz build needs clang (-DCMAKE_CXX_COMPILER=clang++)")
endif()
add_compile_options(-O1 -g -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)

foreach(dir platform/money platform/sys platform/db platform/lang platform/ui platform/report data)
  add_subdirectory(${dir})
endforeach()
# The restore alone of the admin folder: its window and the other utilities stay out.
add_library(fuzz_backup STATIC ${CMAKE_SOURCE_DIR}/admin/Backup.cpp)
target_link_libraries(fuzz_backup PUBLIC data ui sys)

# One program per target: the entry point with the target's function and the libraries it reads with.
function(tolvane_fuzz_target name function source)
  add_executable(fuzz_${name} ${CMAKE_SOURCE_DIR}/tests/reliability/fuzz/FuzzMain.cpp ${CMAKE_SOURCE_DIR}/${source})
  target_compile_definitions(fuzz_${name} PRIVATE TOLVANE_FUZZ_TARGET=${function})
  target_link_libraries(fuzz_${name} PRIVATE ${ARGN} Qt6::Gui)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
endfunction()
tolvane_fuzz_target(table_script tableScript tests/data/FuzzTableScript.cpp data)
tolvane_fuzz_target(language_file languageFile tests/platform/lang/FuzzLanguageFile.cpp lang)
tolvane_fuzz_target(report_template reportTemplate tests/platform/report/FuzzTemplate.cpp report)
tolvane_fuzz_target(ani_cursor aniCursor tests/platform/ui/FuzzAniCursor.cpp ui)
tolvane_fuzz_target(private_profile privateProfile tests/platform/sys/fuzz_private_profile.cpp sys)
tolvane_fuzz_target(backup_archive backupArchive tests/admin/FuzzBackupArchive.cpp fuzz_backup)
