# The command line against a file-backed simulated node: one node through the clone
# loop and one --write, each against the bare exchanges (read, program, read back)
# of the same nodes in the same run.
kobli_add_benchmark(bench_cli SOURCES ${CMAKE_CURRENT_LIST_DIR}/cli/CloneLoopBench.cpp LIBS kobli_cli kobli_simulation)
