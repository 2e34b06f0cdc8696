strova_bench(bench_snake SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/snake.cpp DEPS strova_bench_kit mirelle)
