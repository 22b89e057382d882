# The launcher: applying a signed update archive of many entries (its verification, the in-use check
# and every write) beside writing the same files with plain std::ofstream.
if(TARGET vantor_launcher)
  find_package(OpenSSL REQUIRED)
  vantor_bench(bench_launcher SOURCES ${CMAKE_CURRENT_LIST_DIR}/launcher_bench.cpp LINK vantor_launcher OpenSSL::Crypto)
endif()
