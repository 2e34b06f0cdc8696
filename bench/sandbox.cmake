strova_bench(bench_sandbox SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/sandbox.cpp DEPS strova_bench_kit sandbox)
