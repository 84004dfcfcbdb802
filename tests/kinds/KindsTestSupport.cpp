#include "tests/kinds/KindsTestSupport.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
