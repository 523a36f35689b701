# Replays every scenario of SCENARIOS through the game's windows (SIM --replay) in one run, each
# compared as run-scenario.cmake compares it; started by under-openbox, all of them share one X
# server and its window manager. Fails naming every scenario that differs.
file(GLOB scripts ${SCENARIOS}/*.sim)
set(failed "")
foreach(script ${scripts})
  get_filename_component(name ${script} NAME_WE)
  foreach(attempt 1 2)
    execute_process(COMMAND ${CMAKE_COMMAND} -DSIM=${SIM} -DSIMARGS=--replay -DSCRIPT=${script}
                            -DWORKDIR=${WORKDIR}/${name} -P ${CMAKE_CURRENT_LIST_DIR}/../run-scenario.cmake
      RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    # Qt 6.4's Wayland client races its frame-callback thread against a window that the main
    # thread hides or destroys: now and then a crash inside Qt's own thread (a proxy destroyed
    # twice, a window used after it went), more often on a busy machine. Such a run is played
    # again once; any other failure, or that one twice, fails.
    if(rc EQUAL 0 OR NOT out MATCHES "QWaylandWindow(19|::)handleFrameCallback|wl_proxy_unref: Assertion")
      break()
    endif()
    message("${name}: crashed inside Qt's Wayland frame-callback thread; played again")
  endforeach()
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
