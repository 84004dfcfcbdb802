// The one rule by which texts are read as integers everywhere (properties, addresses).
#pragma once

#include <wx/string.h>

// Leading blanks skipped, one sign accepted, decimal digits read up to the first
// non-digit; no digits give 0. Saturates at the long long range. Never fails.
long long bxParseLeadingInteger(const wxString& text);
