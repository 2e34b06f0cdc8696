strova_bench(bench_gembelt SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/gembelt.cpp DEPS strova_bench_kit orvane)
