strova_bench(bench_traffic SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/traffic.cpp DEPS strova_bench_kit)
