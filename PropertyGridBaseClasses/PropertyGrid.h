// The property grid that shows and edits objects with properties.
#pragma once

#include <wx/propgrid/propgrid.h>

// Property kinds append their rows to this grid (AddPropertyToPropertyGrid).
// The full grid (objects, merge, confirmation, undo) is built on this class.
class bxPropertyGrid : public wxPropertyGrid
{
public:
    bxPropertyGrid() = default;
    bxPropertyGrid(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = wxPG_DEFAULT_STYLE,
                   const wxString& name = wxASCII_STR(wxPropertyGridNameStr))
        : wxPropertyGrid(parent, id, pos, size, style, name)
    {
    }
};
