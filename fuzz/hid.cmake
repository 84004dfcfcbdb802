# The report-descriptor parser reads bytes that come from the device. It is a unit
# of its own, so the target compiles it directly instead of the whole device library.
kobli_add_fuzzer(fuzz_report_descriptor
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/hid/ReportDescriptorFuzz.cpp ${PROJECT_SOURCE_DIR}/device/ReportDescriptor.cpp)
