# Saving a .kob file safely (new file, flushed, renamed over the target) against the
# plain write the toolkit does, and loading with its checks against a plain parse.
kobli_add_benchmark(bench_config
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/config/ConfigBench.cpp
  LIBS kobli_config kobli_device)
