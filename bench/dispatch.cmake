# Channel dispatch beside libsigc++ and boost::signals2 (header-only).
find_package(PkgConfig REQUIRED)
pkg_check_modules(SIGCPP3 REQUIRED IMPORTED_TARGET sigc++-3.0)
find_package(Boost 1.70 REQUIRED CONFIG COMPONENTS headers)
strova_bench(bench_dispatch SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/dispatch.cpp
             DEPS strova PkgConfig::SIGCPP3 Boost::headers)
