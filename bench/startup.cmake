# Baseline for bench/startup: a bare frame of the main window's size and style.
add_executable(bench_bare_frame ${CMAKE_CURRENT_LIST_DIR}/BareFrame.cpp)
target_link_libraries(bench_bare_frame PRIVATE kobli_wx)
kobli_defaults(bench_bare_frame)
