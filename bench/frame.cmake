strova_bench(bench_frame SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/frame.cpp DEPS strova_bench_kit)
