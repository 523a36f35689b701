# Runs one scenario script with zenitron-sim in a fresh directory and compares the transcript
# with the expected one beside the script. A NAME.setup directory, if present, is copied in first
# (for save files); a NAME.after file lists the files expected afterwards with their contents.
get_filename_component(dir ${SCRIPT} DIRECTORY)
get_filename_component(name ${SCRIPT} NAME_WE)
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
if(EXISTS ${dir}/${name}.setup)
  file(COPY ${dir}/${name}.setup/ DESTINATION ${WORKDIR})
endif()
execute_process(COMMAND ${SIM} ${SCRIPT}
  WORKING_DIRECTORY ${WORKDIR}
  OUTPUT_FILE ${WORKDIR}/transcript.out
  ERROR_VARIABLE err
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "zenitron-sim exited ${rc}: ${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${dir}/${name}.out ${WORKDIR}/transcript.out
  RESULT_VARIABLE diff)
if(NOT diff EQUAL 0)
  execute_process(COMMAND diff -u ${dir}/${name}.out ${WORKDIR}/transcript.out OUTPUT_VARIABLE d)
  message(FATAL_ERROR "transcript differs from ${name}.out:\n${d}")
endif()
