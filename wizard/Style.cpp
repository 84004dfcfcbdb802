/*
 * Creates the wizard's styled static texts and keeps wrapping texts breakable again at new widths.
 * A wrapping text carries a dxWrapData client object holding its unbroken text and the broken
 * label it was last given. Break compares that stored label with the current one to notice labels
 * set directly, restores the whole text and wraps it again. dxSetWrappingLabel and dxWrapTexts
 * both go through Break, and dxWrapTexts skips texts without the data. Focus colouring is done by
 * binding focus events on the control.
 */
#include "wizard/Style.h"

#include <wx/clntdata.h>
#include <wx/event.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {
// What a wrapping text holds besides its label: the whole text, and the label it was
// given when last broken (a label set directly since is taken as the new whole text).
struct dxWrapData : public wxClientData
{
    wxString whole;
    wxString shown;
    // Last width broken to, -1 before the first Break; dxSetWrappingLabel reuses it when no width
    // is given.
    int width = -1;
};

dxWrapData* WrapData(const wxStaticText* text)
{
    // The cast yields null when there is no client object or one of another type, which is how
    // non-wrapping texts are told apart.
    return dynamic_cast<dxWrapData*>(text->GetClientObject());
}

void Break(wxStaticText* text, dxWrapData* data, int width)
{
    // A label different from what Break last put there was set directly, so it becomes the new
    // whole text.
    if (data->shown != text->GetLabelText())
        data->whole = text->GetLabelText();
    text->SetLabelText(data->whole);
    // A text given a width of its own (to fit its longest line) keeps it whole.
    const int least = text->GetMinSize().x;
    // Example: width 200 with a minimum width of 250 becomes 251, so a text sized to its longest
    // line never has that line broken.
    if (width > 0 && least > 0)
        width = std::max(width, least + 1);
    // Zero or below leaves the whole text unbroken, and that width is still recorded.
    if (width > 0)
        text->Wrap(width);
    data->width = width;
    // Stored after wrapping so the next call recognises this broken label as its own.
    data->shown = text->GetLabelText();
}

// The width a text held by a sizer has inside its borders.
int RoomInSizer(wxStaticText* text)
{
    wxSizer* sizer = text->GetContainingSizer();
    if (!sizer)
        return -1;
    wxSizerItem* item = sizer->GetItem(text);
    int border = 0;
    if (item)
    {
        if (item->GetFlag() & wxLEFT)
            border += item->GetBorder();
        if (item->GetFlag() & wxRIGHT)
            border += item->GetBorder();
    }
    // Uses the sizer's width, not the item's. Example: a 300-pixel sizer with wxLEFT | wxRIGHT and
    // border 10 gives 280.
    const int width = sizer->GetSize().x - border;
    // A sizer not yet sized gives zero or less; -1 then makes Break leave the text whole.
    return width > 0 ? width : -1;
}
}  // namespace

const wxColour dxBACKGROUND_COLOUR(40, 40, 40);
const wxColour dxTEXT_COLOUR(150, 150, 150);
const wxColour dxFOCUS_TEXT_COLOUR(240, 240, 240);

wxFont dxMakeFont(int points)
{
    return wxFont(points, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, wxEmptyString);
}

wxStaticText* dxCreateText(wxWindow* parent, const wxString& label, int points, const wxSize& size)
{
    auto* text = new wxStaticText(parent, wxID_ANY, label, wxDefaultPosition, size, 0, "staticText");
    text->SetForegroundColour(dxTEXT_COLOUR);
    text->SetFont(dxMakeFont(points));
    // Detail lines say the long things: they wrap rather than widen the window.
    if (points == dxDETAIL_POINTS)
        dxMakeWrapping(text);
    return text;
}

void dxMakeWrapping(wxStaticText* text)
{
    // Already wrapping: keeps the stored whole text instead of replacing it with a broken label.
    if (WrapData(text))
        return;
    auto* data = new dxWrapData;
    data->whole = data->shown = text->GetLabelText();
    // The control owns the client object from here on and deletes it with itself.
    text->SetClientObject(data);
}

bool dxIsWrapping(const wxStaticText* text)
{
    return WrapData(text) != nullptr;
}

wxString dxWholeText(const wxStaticText* text)
{
    const dxWrapData* data = WrapData(text);
    if (!data)
        return text->GetLabelText();
    return data->shown == text->GetLabelText() ? data->whole : text->GetLabelText();
}

void dxSetWrappingLabel(wxStaticText* text, const wxString& label, int width)
{
    dxMakeWrapping(text);
    dxWrapData* data = WrapData(text);
    data->whole = label;
    // Cleared so that Break sees it differ from the label and takes the label just set as the
    // whole text.
    data->shown = wxString();
    text->SetLabelText(label);
    if (width <= 0)
        width = data->width > 0 ? data->width : RoomInSizer(text);
    Break(text, data, width);
}

bool dxWrapTexts(wxWindow* window, int width)
{
    bool changed = false;
    // Recurses through nested child windows but not into child top-level windows.
    for (wxWindow* child : window->GetChildren())
    {
        if (auto* text = dynamic_cast<wxStaticText*>(child))
        {
            dxWrapData* data = WrapData(text);
            // Hidden texts are skipped and keep their old breaks until a call made while they are
            // shown.
            if (!data || !text->IsShown())
                continue;
            const wxString before = text->GetLabelText();
            Break(text, data, width > 0 ? width : RoomInSizer(text));
            // Compares broken labels, so a call at an unchanged width reports no change.
            changed = changed || text->GetLabelText() != before;
        }
        else if (!child->IsTopLevel())
            changed = dxWrapTexts(child, width) || changed;
    }
    return changed;
}

wxStaticText* dxCreateLabel(wxWindow* parent, const wxString& label)
{
    auto* text = new wxStaticText(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, "staticText");
    text->SetForegroundColour(dxTEXT_COLOUR);
    return text;
}

void dxShowFocusOn(wxWindow* control, wxWindow* text)
{
    const auto paint = [text](const wxColour& colour) {
        text->SetForegroundColour(colour);
        text->Refresh();
    };
    control->Bind(wxEVT_SET_FOCUS, [paint](wxFocusEvent& event) {
        paint(dxFOCUS_TEXT_COLOUR);
        // Skip lets the control's own focus handling run as well.
        event.Skip();
    });
    control->Bind(wxEVT_KILL_FOCUS, [paint](wxFocusEvent& event) {
        paint(dxTEXT_COLOUR);
        event.Skip();
    });
}

wxStaticText* dxAddTitle(wxWindow* page, wxSizer* sizer, const wxString& title)
{
    wxStaticText* text = dxCreateText(page, title, dxTITLE_POINTS);
    sizer->Add(text, 0, wxEXPAND | wxALL, 10);
    return text;
}
