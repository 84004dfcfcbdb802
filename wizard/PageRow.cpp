#include "wizard/PageRow.h"

#include "PropertyGridBaseClasses/Property.h"
#include "wizard/Style.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

wxSizer* dxAddLabelledRow(wxWindow* page, wxSizer* column, const wxString& text, int labelWidth,
                          wxWindow* control, int controlFlags, wxStaticText** label)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    wxStaticText* labelText = dxCreateText(page, text, dxTITLE_POINTS, wxSize(labelWidth, -1));
    row->Add(labelText, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    row->Add(control, 0, controlFlags, 0);
    column->Add(row, 0, wxEXPAND | wxALL, 10);
    if (label)
        *label = labelText;
    return row;
}

long long dxTypedNumber(const wxString& text)
{
    return bxParseLeadingInteger(text);
}

wxString dxChosenPath(const wxFileDialog& dialog)
{
    const wxString path = dialog.GetPath();
    if (!path.IsEmpty() || dialog.GetFilename().IsEmpty())
        return path;
    return wxFileName(dialog.GetDirectory(), dialog.GetFilename()).GetFullPath();
}
