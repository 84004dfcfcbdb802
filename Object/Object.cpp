/*
 * Supplies bxObject's class information and the bxObjectList implementation.
 */
#include "Object/Object.h"

#include <wx/listimpl.cpp>

wxIMPLEMENT_DYNAMIC_CLASS(bxObject, wxObject);

WX_DEFINE_LIST(bxObjectList);
