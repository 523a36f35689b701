# Runs one scenario script with zenitron-sim (or with SIM SIMARGS SCRIPT, such as the game's
# replay mode) in a fresh directory and compares the transcript with the expected one beside
# the script. A NAME.setup directory, if present, is copied in first
# (for save files); every file in a NAME.after directory, if present, must afterwards be in the
# scratch directory with exactly its bytes (a save file written by the script). RUNNER, if given,
# runs the driver (node, for the WebAssembly one).
get_filename_component(dir ${SCRIPT} DIRECTORY)
get_filename_component(name ${SCRIPT} NAME_WE)
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
if(EXISTS ${dir}/${name}.setup)
  file(COPY ${dir}/${name}.setup/ DESTINATION ${WORKDIR})
endif()
execute_process(COMMAND ${RUNNER} ${SIM} ${SIMARGS} ${SCRIPT}
  WORKING_DIRECTORY ${WORKDIR}
  OUTPUT_FILE ${WORKDIR}/transcript.out
  ERROR_VARIABLE err
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${SIM} exited ${rc}: ${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${dir}/${name}.out ${WORKDIR}/transcript.out
  RESULT_VARIABLE diff)
if(NOT diff EQUAL 0)
  execute_process(COMMAND diff -u ${dir}/${name}.out ${WORKDIR}/transcript.out OUTPUT_VARIABLE d)
  message(FATAL_ERROR "transcript differs from ${name}.out:\n${d}")
endif()
if(EXISTS ${dir}/${name}.after)
  file(GLOB_RECURSE expected RELATIVE ${dir}/${name}.after ${dir}/${name}.after/*)
  foreach(f ${expected})
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${dir}/${name}.after/${f} ${WORKDIR}/${f}
      RESULT_VARIABLE diff)
    if(NOT diff EQUAL 0)
      message(FATAL_ERROR "${f} differs from ${name}.after/${f} (or is missing)")
    endif()
  endforeach()
endif()
