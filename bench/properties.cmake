# XML save/load and tag-stream write/read of a pool of N device-like objects for
# N = 100, 1000, 10000: the cost per object must stay flat (items_per_second), and the
# XML load of a whole document is compared with a plain parse of the same bytes.
kobli_add_benchmark(bench_properties
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/properties/PropertiesBench.cpp
  LIBS kobli_properties kobli_containers)
