# Sorted insertion and filtering of 100,000 objects, each against its baseline in the
# same run: std::stable_sort with the pool's own comparison, and a hand-written loop
# over the same property texts.
kobli_add_benchmark(bench_pools SOURCES ${CMAKE_CURRENT_LIST_DIR}/pools/PoolsBench.cpp
  LIBS kobli_containers)
