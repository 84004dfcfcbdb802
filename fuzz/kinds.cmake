# Texts that reach the value kinds from files and from the grid: colour texts and
# the parent-row text of the multi-value kinds.
kobli_add_fuzzer(fuzz_color_text SOURCES ${CMAKE_CURRENT_LIST_DIR}/kinds/ColorTextFuzz.cpp LIBS kobli_properties)
kobli_add_fuzzer(fuzz_multi_text SOURCES ${CMAKE_CURRENT_LIST_DIR}/kinds/MultiTextFuzz.cpp LIBS kobli_properties)
