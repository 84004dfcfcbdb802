# Loading a .kob file: whatever the file holds, loading either succeeds or changes nothing.
# Its inputs may be longer than the size cap (fuzz/corpus/fuzz_config_load.options), so
# that the size and depth refusals are reached.
kobli_add_fuzzer(fuzz_config_load
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/config/ConfigLoadFuzz.cpp
  LIBS kobli_config kobli_device kobli_properties)
