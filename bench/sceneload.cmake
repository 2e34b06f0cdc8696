strova_bench(bench_sceneload SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/sceneload.cpp DEPS engine_io engine_reflect)
