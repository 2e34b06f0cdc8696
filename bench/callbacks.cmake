strova_bench(bench_callbacks SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/callbacks.cpp DEPS engine_core)
