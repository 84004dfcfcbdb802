# The command line comes from the user: any arguments must parse without harm, and
# any --set values the settings accept must be values the node can take as they are.
kobli_add_fuzzer(fuzz_cli_settings
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/cli/CliSettingsFuzz.cpp
  LIBS kobli_cli)
