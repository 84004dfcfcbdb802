# Loading a .kob file: whatever the file holds, loading either succeeds or changes nothing.
kobli_add_fuzzer(fuzz_config_load
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/config/ConfigLoadFuzz.cpp
  LIBS kobli_config kobli_device kobli_properties)
