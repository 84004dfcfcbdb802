#include "device/Accessible.h"

#include <wx/window.h>

// Windows names a control after the label before it in keyboard order, which the
// pages keep: nothing to add.
void dxSetAccessibleName(wxWindow*, const wxString&)
{
}

void dxLabelByOwnText(wxWindow*)
{
}

wxString dxGetAccessibleName(wxWindow* control)
{
    return control ? control->GetName() : wxString();
}
