#include "fuzz/support/FuzzInit.h"

#include <wx/init.h>
#include <wx/log.h>

void dxFuzzInit()
{
    static wxInitializer* initializer = [] {
        auto* init = new wxInitializer();
        // Parsers report malformed input through wxLog; the fuzzer must not stop on it.
        wxLog::EnableLogging(false);
        return init;
    }();
    (void)initializer;
}
