# The Assets page's asset list: the rebuild of one pair's 5,000 assets among 50,000 and the first paint of
# 200 rows over 50,000 own trades, each beside a scan of every row; an own trade's hold of the registry lock.
if(TARGET vantor_assets)
  vantor_bench(bench_assets SOURCES ${CMAKE_CURRENT_LIST_DIR}/assets_bench.cpp LINK vantor_assets)
endif()
