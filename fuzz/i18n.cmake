# A compiled catalogue (.mo) checked before the toolkit uses it: formats and plural
# expressions from a file that may be broken or hostile.
kobli_add_fuzzer(fuzz_catalogue
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/i18n/CatalogueFuzz.cpp
  LIBS kobli_i18n)
