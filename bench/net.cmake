# Art-Net discovery: receiving, parsing and grouping 1,000 replies against a bare
# recvfrom loop over the same datagrams, and the wizard's event loop during a check.
# Uses UDP on 127.0.0.1: run it in a network namespace of its own (see README).
kobli_add_benchmark(bench_net SOURCES ${CMAKE_CURRENT_LIST_DIR}/net/NetBench.cpp LIBS kobli_wizard kobli_net)
