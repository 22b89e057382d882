# The Reports page's filter: every section in use over 100,000 reports, beside the page's admission of the
# same reports with no filter in use.
if(TARGET vantor_trades)
  vantor_bench(bench_reports_filter SOURCES ${CMAKE_CURRENT_LIST_DIR}/reports_filter_bench.cpp LINK vantor_trades)
endif()
