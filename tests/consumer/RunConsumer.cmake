# cmake -DBUILD=<build tree> -DSRC=<this folder> -DWORK=<scratch> -DCXX=<compiler> [-DFLAGS=<sanitizer flags>] -P RunConsumer.cmake
# FLAGS: a sanitised tree's consumer must be built with the same runtime.
# Installs the built tree (symbolic links to the built libraries, so nothing
# is copied or rebuilt), then configures, builds and runs the consumer.
file(REMOVE_RECURSE ${WORK})
set(ENV{CMAKE_INSTALL_MODE} SYMLINK)
foreach(step
    "${CMAKE_COMMAND};--install;${BUILD};--prefix;${WORK}/prefix;--component;Development"
    "${CMAKE_COMMAND};-S;${SRC};-B;${WORK}/build;-G;Ninja;-DCMAKE_BUILD_TYPE=Release;-DCMAKE_CXX_COMPILER=${CXX};-DCMAKE_PREFIX_PATH=${WORK}/prefix;-DCMAKE_CXX_FLAGS=${FLAGS};-DCMAKE_EXE_LINKER_FLAGS=${FLAGS}"
    "${CMAKE_COMMAND};--build;${WORK}/build"
    "${WORK}/build/consumer;${WORK}/data")
  execute_process(COMMAND ${step} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${step} failed (${rc}):\n${out}\n${err}")
  endif()
endforeach()
message(STATUS "${out}")
file(REMOVE_RECURSE ${WORK})
