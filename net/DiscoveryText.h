// What a discovery that could not listen says: one row per status, with the wording of
// the network window (a sentence) and of the command line (a clause after the
// program's name), so that both say the same thing in their own form.
#pragma once

#include "net/Discovery.h"

#include <wx/string.h>

enum class dxTextForm
{
    Sentence,  // the network window's status line
    Clause,    // the command line's message: "kobli-setup: <clause>"
};

// The problem of a discovery whose status is not Done; empty for Done.
wxString dxDiscoveryProblem(const dxDiscoveryResult& result, dxTextForm form);
