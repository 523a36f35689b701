# Replays every scenario of SCENARIOS through the game's windows (SIM --replay) in one run, each
# compared as run-scenario.cmake compares it; started by under-openbox, all of them share one X
# server and its window manager. Fails naming every scenario that differs.
file(GLOB scripts ${SCENARIOS}/*.sim)
set(failed "")
foreach(script ${scripts})
  get_filename_component(name ${script} NAME_WE)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSIM=${SIM} -DSIMARGS=--replay -DSCRIPT=${script}
                          -DWORKDIR=${WORKDIR}/${name} -P ${CMAKE_CURRENT_LIST_DIR}/../run-scenario.cmake
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    list(APPEND failed ${name})
    message("${name}:\n${out}")
  endif()
endforeach()
list(LENGTH scripts n)
if(failed)
  message(FATAL_ERROR "of ${n} scenarios, these differ through the windows: ${failed}")
endif()
message("${n} scenarios, each as the driver's")
