# The Quote Retrieval page at 8 x 8 over the sandbox's live books, the 64 windows' settings loaded, until
# every book shows its rows; beside the same 128 book sides opened without windows.
if(TARGET vantor_quotes AND TARGET vantor_sandbox)
  add_executable(bench_grid_pages ${CMAKE_CURRENT_LIST_DIR}/grid_pages_bench.cpp)
  vantor_target_defaults(bench_grid_pages)
  target_link_libraries(bench_grid_pages PRIVATE vantor_quotes vantor_sandbox benchmark::benchmark Threads::Threads)
  target_compile_definitions(bench_grid_pages PRIVATE VANTOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()
