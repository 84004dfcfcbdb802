# Time from a node appearing to the Detect page showing it, through the window's
# one-second tick and the page's own timer, against the page's timer alone (the
# connection step run at once) in the same run.
kobli_add_benchmark(bench_detection SOURCES ${CMAKE_CURRENT_LIST_DIR}/detection/DetectionBench.cpp
  LIBS kobli_wizard kobli_device)
