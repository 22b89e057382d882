# Benchmarks of the operating-system layer: INI parse and lookup beside the inih library.
find_package(PkgConfig REQUIRED)
pkg_check_modules(INIH REQUIRED IMPORTED_TARGET inih)
vantor_bench(bench_ini SOURCES ${PROJECT_SOURCE_DIR}/bench/ini_bench.cpp LINK vantor_os PkgConfig::INIH)
