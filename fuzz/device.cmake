# The node's report comes from the device: reading it into the device object and
# programming it back must hold the protocol's invariants for any 64 bytes.
kobli_add_fuzzer(fuzz_device_report
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/device/DeviceReportFuzz.cpp
  LIBS kobli_device kobli_simulation)
