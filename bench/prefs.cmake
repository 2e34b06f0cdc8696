strova_bench(bench_prefs SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/prefs.cpp DEPS engine_io)
