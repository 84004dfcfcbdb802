# Node appears -> Detect page shows it, and unplugged -> "Exit", with the device watch
# against the tick-only path; idle CPU of the wizard with and without the watch.
kobli_add_benchmark(bench_detect SOURCES ${CMAKE_CURRENT_LIST_DIR}/detect/DetectBench.cpp LIBS kobli_wizard kobli_simulation)
