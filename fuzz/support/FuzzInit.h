// Fuzz targets call dxFuzzInit() at the top of LLVMFuzzerTestOneInput: it starts the
// toolkit's base library (no display) once per process.
#pragma once

void dxFuzzInit();
