strova_bench(bench_runner SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/runner.cpp ${CMAKE_CURRENT_SOURCE_DIR}/RunnerMicroScene.cpp
             ${CMAKE_CURRENT_SOURCE_DIR}/RunnerMicroRaw.cpp
             DEPS strova_bench_kit)
