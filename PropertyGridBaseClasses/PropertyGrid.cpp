#include "PropertyGridBaseClasses/PropertyGrid.h"
