// Root class of the framework's model objects and the typed list that holds them.
#pragma once

#include <wx/object.h>
#include <wx/list.h>

// A wxObject with class information, so that objects of any kind share one list type.
class bxObject : public wxObject
{
public:
    bxObject() = default;
    ~bxObject() override = default;

private:
    wxDECLARE_DYNAMIC_CLASS(bxObject);
};

// Toolkit pointer list of bxObject*. It owns nothing unless DeleteContents(true)
// is called; then removing a node deletes its object through the virtual destructor.
// Advancing an iterator past the end asserts "uninitialized iterator".
WX_DECLARE_LIST(bxObject, bxObjectList);
