strova_bench(bench_bloom SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bloom.cpp DEPS strova bloom)
