strova_bench(bench_blaster SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/blaster.cpp DEPS strova_bench_kit quexa)
