/*
 * Gives CountedInt runtime class information of its own, registered as derived from bxIntProperty.
 */
#include "tests/grid/GridFixtures.h"

wxIMPLEMENT_DYNAMIC_CLASS(CountedInt, bxIntProperty);
