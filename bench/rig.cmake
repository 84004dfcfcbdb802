# Checking a rig plan of the largest size a plan may have, against reading it alone and
# against the bare --set of each row on one device object.
if(TARGET kobli_rig)
  kobli_add_benchmark(bench_rig
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/rig/RigPlanBench.cpp
    LIBS kobli_rig)
endif()

# The rig checked on the network against the discovery alone, on stand-in nodes.
if(TARGET kobli_cli)
  kobli_add_benchmark(bench_rig_network
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/rig/RigNetworkBench.cpp
    LIBS kobli_cli)
endif()
