# Property grid over objects of the device's layout: BuildGrid for 1, 100 and 1000
# objects (the cost per object should stay roughly flat), RefreshValues after one of
# 1000 objects changed (against a full BuildGrid of the same 1000), and the timer tick
# of a grid showing 1000 unchanged objects (against an empty grid's tick; the
# IdleLoop case reports the share of one core used while idle).
kobli_add_benchmark(bench_grid SOURCES ${CMAKE_CURRENT_LIST_DIR}/grid/GridBench.cpp LIBS kobli_propgrid_ui kobli_device)
