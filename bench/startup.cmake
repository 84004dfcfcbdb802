# Baselines for bench/startup: a bare frame of the main window's size and style, and
# the wizard's first frame (the Detect page without a node) built with the toolkit alone.
add_executable(bench_bare_frame ${CMAKE_CURRENT_LIST_DIR}/BareFrame.cpp)
target_link_libraries(bench_bare_frame PRIVATE kobli_wx)
kobli_defaults(bench_bare_frame)

add_executable(bench_first_frame ${CMAKE_CURRENT_LIST_DIR}/FirstFrame.cpp)
target_link_libraries(bench_first_frame PRIVATE kobli_style kobli_wx)
kobli_defaults(bench_first_frame)
