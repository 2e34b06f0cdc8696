strova_bench(bench_tween SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tween.cpp DEPS engine_tween)
