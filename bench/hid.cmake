# Open with no matching node among N simulated interfaces: the cost must grow
# linearly with N (compare N = 1000 against the N = 100 baseline of the same run).
kobli_add_benchmark(bench_hid_open SOURCES ${CMAKE_CURRENT_LIST_DIR}/hid/HidOpenBench.cpp LIBS kobli_device kobli_simulation)
