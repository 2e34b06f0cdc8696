strova_bench(bench_frameloop SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/frameloop.cpp DEPS engine_core)
