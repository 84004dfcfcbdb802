# A rig plan comes from any spreadsheet or editor: whatever its bytes, reading either
# refuses with a reason or gives a plan whose check runs and whose write-back changes
# only the cells it fills.
kobli_add_fuzzer(fuzz_rig_plan
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/rig/RigPlanFuzz.cpp
  LIBS kobli_rig)
