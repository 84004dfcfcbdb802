# The tag-stream reader and the XML reading of a property set take bytes from files and
# peers; both must stay inside their input whatever it holds.
kobli_add_fuzzer(fuzz_tlv
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/properties/TlvFuzz.cpp
  LIBS kobli_properties)
kobli_add_fuzzer(fuzz_object_xml
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/properties/ObjectXmlFuzz.cpp
  LIBS kobli_properties)
