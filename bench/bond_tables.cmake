# Bond tables: a bonds window re-sorted by instrument name (two instrument lookups by id for every
# comparison) and by date, and the dialogs' lookup by instrument and delivery date.
if(TARGET vantor_tables)
  vantor_bench(bench_bond_tables SOURCES ${CMAKE_CURRENT_LIST_DIR}/bond_tables_bench.cpp LINK vantor_tables)
endif()
