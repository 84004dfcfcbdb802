/*
 * Builds the pieces the settings pages share: labelled rows whose labels line up, field marks
 * (tint, tool tip and a reason line), the reading of typed numbers, the path a file dialog ended
 * with, and the layout of the Save and Load pages. A page adds its rows with dxAddLabelledRow,
 * collects the labels and then passes them all to dxAlignLabels. dxAddReasonText makes the hidden
 * line under a field, which the three-argument dxMarkField later fills, shows or hides.
 */
#include "wizard/PageRow.h"

#include "PropertyGridBaseClasses/Property.h"
#include "device/KobliRules.h"
#include "device/Accessible.h"
#include "wizard/Style.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <algorithm>

wxSizer* dxAddLabelledRow(wxWindow* page, wxSizer* column, const wxString& text, wxWindow* control, int controlFlags,
                          wxStaticText** label)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    wxStaticText* labelText = dxCreateLabel(page, text);
    // Windows names a control after the label that precedes it in this order; GTK
    // is told the name.
    labelText->MoveBeforeInTabOrder(control);
    dxSetAccessibleName(control, labelText->GetLabelText());
    dxShowFocusOn(control, labelText);
    row->Add(labelText, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    // The control gets no border of its own; `controlFlags` such as wxEXPAND let a wide field
    // stretch across the row.
    row->Add(control, 0, controlFlags, 0);
    column->Add(row, 0, wxEXPAND | wxALL, 10);
    if (label)
        *label = labelText;
    return row;
}

void dxAlignLabels(const std::vector<wxStaticText*>& labels, const std::vector<wxString>& laterTexts)
{
    int width = 0;
    for (wxStaticText* label : labels)
    {
        // What the toolkit adds around the text (a pixel or two of padding).
        const int padding = std::max(0, label->GetBestSize().x - label->GetTextExtent(label->GetLabelText()).x);
        // With a best width of 82 and a text extent of 80, the padding is 2, so this label needs
        // 82; the same padding is added to each later text.
        width = std::max(width, label->GetTextExtent(label->GetLabelText()).x + padding);
        for (const wxString& text : laterTexts)
            width = std::max(width, label->GetTextExtent(text).x + padding);
    }
    // The widths are set in a second pass because the widest label is known only after every label
    // has been measured.
    for (wxStaticText* label : labels)
        label->SetMinSize(wxSize(width, -1));
}

const wxColour dxINVALID_COLOUR(255, 190, 190);
const wxColour dxWARNING_COLOUR(255, 235, 160);

void dxMarkField(wxWindow* control, const dxFieldCheck& check)
{
    switch (check.level)
    {
    case dxFieldCheck::Valid:
        // wxNullColour gives the control back the toolkit's default background.
        control->SetBackgroundColour(wxNullColour);
        control->UnsetToolTip();
        break;
    case dxFieldCheck::Warning:
        control->SetBackgroundColour(dxWARNING_COLOUR);
        control->SetToolTip(check.why);
        break;
    case dxFieldCheck::Invalid:
        control->SetBackgroundColour(dxINVALID_COLOUR);
        control->SetToolTip(check.why);
        break;
    }
    // Repaints at once so the new tint shows while the user types.
    control->Refresh();
}

wxStaticText* dxAddReasonText(wxWindow* page, wxSizer* column)
{
    wxStaticText* reason = dxCreateText(page, wxEmptyString, dxDETAIL_POINTS);
    reason->SetForegroundColour(dxINVALID_COLOUR);
    column->Add(reason, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    reason->Hide();
    return reason;
}

void dxMarkField(wxWindow* control, wxStaticText* reason, const dxFieldCheck& check)
{
    dxMarkField(control, check);
    wxString text;
    if (check.level == dxFieldCheck::Invalid)
        text = wxString::Format(_("Not programmable: %s"), check.why);
    else if (check.level == dxFieldCheck::Warning)
        text = wxString::Format(_("Check: %s"), check.why);
    // Skips the relabel and the page layout when the text is the same and the line is already
    // shown or hidden to match.
    if (text == reason->GetLabel() && reason->IsShown() == !text.empty())
        return;
    // A valid value also takes the invalid colour, but its text is empty, so the line is hidden
    // and the colour is never seen.
    reason->SetForegroundColour(check.level == dxFieldCheck::Warning ? dxWARNING_COLOUR : dxINVALID_COLOUR);
    reason->SetLabel(text);
    // Wrapped to its column (or the page), so a long reason widens neither and the
    // picture beside the column stays where it is.
    const wxSizer* column = reason->GetContainingSizer();
    // A 300-pixel column wraps at 280. A 150-pixel column gives 130, which is too narrow, so the
    // page width less 20 is used; if that is also 200 or less, the text wraps at 400.
    int width = column ? column->GetSize().x - 20 : 0;
    if (width <= 200)
        width = reason->GetParent()->GetClientSize().x - 20;
    reason->Wrap(width > 200 ? width : 400);
    reason->Show(!text.empty());
    reason->GetParent()->Layout();
}

long long dxTypedNumber(const wxString& text)
{
    return bxParseLeadingInteger(text);
}

wxString dxChosenPath(const wxFileDialog& dialog)
{
    const wxString path = dialog.GetPath();
    // The path is returned as it is when it is set, or when there is no file name to build one
    // from either.
    if (!path.IsEmpty() || dialog.GetFilename().IsEmpty())
        return path;
    return wxFileName(dialog.GetDirectory(), dialog.GetFilename()).GetFullPath();
}

wxSizer* dxCreateFilePageSizer(wxWindow* page, const wxString& question, int buttonId, const wxString& buttonLabel,
                               const wxBitmapBundle& picture, wxStaticText** resultLine)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* textSizer = new wxBoxSizer(wxVERTICAL);
    dxAddTitle(page, textSizer, question);
    textSizer->Add(
        new wxButton(page, buttonId, buttonLabel, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button"), 0,
        wxALL, 10);
    sizer->Add(textSizer, 0, wxALL, 0);
    // A dialog that just closes says nothing: the line says that it happened, and where.
    *resultLine = dxCreateText(page, wxEmptyString, dxDETAIL_POINTS);
    sizer->Add(*resultLine, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);

    auto* pictureRow = new wxBoxSizer(wxHORIZONTAL);
    pictureRow->AddStretchSpacer(1);
    pictureRow->Add(new wxStaticBitmap(page, wxID_ANY, picture, wxDefaultPosition, wxDefaultSize, 0, "staticBitmap"), 0,
                    wxEXPAND);
    // A proportion of 1 gives the picture row the page's leftover height, and the stretch spacer
    // in it pushes the picture to the right.
    sizer->Add(pictureRow, 1, wxALIGN_CENTER_HORIZONTAL);
    return sizer;
}
