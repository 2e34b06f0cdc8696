# The bare program is kept out of bench/ so ./run bench does not take it for a benchmark.
find_package(nlohmann_json REQUIRED)
find_package(SQLite3 REQUIRED)
pkg_check_modules(BARE_BULLET REQUIRED IMPORTED_TARGET bullet)
add_executable(bench_startup_bare ${CMAKE_CURRENT_SOURCE_DIR}/startup/Bare.cpp)
target_link_libraries(bench_startup_bare PRIVATE PkgConfig::BARE_BULLET SQLite::SQLite3 nlohmann_json::nlohmann_json)
set_target_properties(bench_startup_bare PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench/helpers)
strova_bench(bench_startup SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/startup.cpp)
target_compile_definitions(bench_startup PRIVATE STROVA_BARE_PROGRAM="$<TARGET_FILE:bench_startup_bare>"
                           STROVA_PROGRAM="$<TARGET_FILE:strova_app>" STROVA_GAMES_DIR="${CMAKE_SOURCE_DIR}/games")
add_dependencies(bench_startup bench_startup_bare strova_app)
