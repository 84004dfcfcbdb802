# Filter expressions are typed or pasted by users: the tokenizer, the condition parser and
# matching against a few objects must cope with any text, and so must the sort-text order.
kobli_add_fuzzer(fuzz_filter_expression
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/filter/FilterExpressionFuzz.cpp
  LIBS kobli_containers)
