# The hot line and the News page over the sandbox: a burst of 1,000 news in one replication batch (updates
# handled, hot-line fills, the longest stall of the user-interface thread), beside the same burst told to
# the line once per notice, in the same run.
if(TARGET vantor_news AND TARGET vantor_sandbox)
  vantor_bench(bench_hot_line SOURCES ${CMAKE_CURRENT_LIST_DIR}/hot_line_bench.cpp LINK vantor_news vantor_sandbox)
  target_compile_definitions(bench_hot_line PRIVATE VANTOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()
