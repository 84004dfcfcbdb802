/*
 * Builds a filter box: the text typed in a combo control is joined with a fixed base filter into a
 * query for a bxObjectFilter, and every edit is announced to a notify handler as
 * bxEVT_FILTER_CHANGED. Filters stored with Enter or chosen from the drop-down form a history of
 * at most kHistorySize entries, newest first, kept in m_History and mirrored row for row in the
 * list-view popup. With auto-completion on, the first completion that starts with the typed text
 * is appended in grey; m_SuggestionShown, m_Suggestion and m_TypedLength track how much of the
 * field the user typed, so queries and stored filters leave an unaccepted suggestion out.
 */
#include "PropertyGridBaseClasses/FilterComboBox.h"

#include <wx/textctrl.h>

#include <algorithm>

wxDEFINE_EVENT(bxEVT_FILTER_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(bxEVT_FILTER_ENTER, wxCommandEvent);

namespace {
const int kHistorySize = 10;
const int kRowHeight = 20;
const wxColour kSuggestionColour(192, 192, 192);
}  // namespace

wxString bxFilterQueryExpression(const wxString& typed, const wxString& baseFilter)
{
    wxString trimmed = typed;
    trimmed.Trim(true).Trim(false);
    // Example: typed " name=x " and base "type=y" give "name=x,type=y"; when either is empty the
    // other is returned alone.
    if (!trimmed.empty() && !baseFilter.empty())
        return trimmed + wxT(",") + baseFilter;
    return baseFilter + trimmed;
}

bxFilterEdit bxSplitFilterEdit(const wxString& text, long insertion, const wxString& suggestion)
{
    // The insertion point is clamped to 0 to length of text.
    const size_t at = insertion < 0 ? 0 : std::min(static_cast<size_t>(insertion), text.length());
    wxString own = text;
    // The suggestion is stripped only when the cursor is not inside it: "colour" with suggestion
    // "our" and cursor 3 gives "col" and ""; cursor 5 keeps all and splits "colou" and "r".
    if (!suggestion.empty() && own.EndsWith(suggestion) && at + suggestion.length() <= own.length())
        own.RemoveLast(suggestion.length());
    return {own.Left(at), own.Mid(at)};
}

// ---- drop-down lists -------------------------------------------------------------------

void bxFilterListPopup::SetStringValue(const wxString& value)
{
    m_StringValue = value;
    // Selects the first row with exactly this text; with none the selection stays as it was.
    for (long row = 0; row < GetItemCount(); ++row)
        if (GetItemText(row) == value)
        {
            Select(row);
            return;
        }
}

void bxFilterListPopup::TakeRow(long row)
{
    // Captured now: the handler of the event may move the rows.
    m_StringValue = GetItemText(row);
    wxComboCtrl* combo = GetComboCtrl();
    if (!combo)
        return;
    // Raised on the combo's own handler, where OnComboBox treats the text as the new query.
    wxCommandEvent chosen(wxEVT_COMBOBOX, combo->GetId());
    chosen.SetEventObject(combo);
    chosen.SetString(m_StringValue);
    combo->GetEventHandler()->ProcessEvent(chosen);
}

bool wxListViewComboBoxPopup::Create(wxWindow* parent)
{
    // A one-column report list with no header and single selection, so each history entry is one
    // row.
    if (!wxListView::Create(parent, 1, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_NO_HEADER | wxLC_SINGLE_SEL,
                            wxDefaultValidator, wxT("listCtrl")))
        return false;
    Bind(wxEVT_LEFT_UP, &wxListViewComboBoxPopup::OnLeftUp, this);
    Bind(wxEVT_MOTION, &wxListViewComboBoxPopup::OnMotion, this);
    return true;
}

void wxListViewComboBoxPopup::ChooseRow(long row)
{
    // Clicks outside any row reach here as wxNOT_FOUND and change nothing.
    if (row < 0 || row >= GetItemCount())
        return;
    TakeRow(row);
    Dismiss();
}

void wxListViewComboBoxPopup::OnLeftUp(wxMouseEvent& event)
{
    int flags = 0;
    const long row = HitTest(event.GetPosition(), flags);
    if (row != wxNOT_FOUND)
        Select(row);
    ChooseRow(row);
}

void wxListViewComboBoxPopup::OnMotion(wxMouseEvent& event)
{
    event.Skip();
}

// ---- combo box -------------------------------------------------------------------------

bxFilterComboBox::bxFilterComboBox(wxWindow* parent, wxWindowID id, bxObjectWithPropertiesPool* source,
                                   const wxString& baseFilter, wxEvtHandler* notifyHandler, bool autoComplete)
    : wxComboCtrl(parent, id, wxString(), wxDefaultPosition, wxDefaultSize,
                  wxTE_PROCESS_ENTER | wxTE_RICH | wxCB_DROPDOWN, wxDefaultValidator, wxT("comboBox")),
      m_NotifyHandler(notifyHandler), m_Filter(new bxObjectFilter(source)), m_BaseFilter(baseFilter),
      m_Popup(new wxListViewComboBoxPopup), m_AutoComplete(autoComplete)
{
    // One column holds the history entries; its width follows the control each time a filter is
    // stored.
    SetPopupControl(m_Popup);
    m_Popup->InsertColumn(0, wxString(), wxLIST_FORMAT_LEFT, -1);

    // The arrow-key hint belongs to the control that shows suggestions.
    SetToolTip(autoComplete ? _("Press right arrow to accept the auto complete suggestion, press enter to store "
                                "the filter")
                            : _("Press Enter to store the filter"));
    // With an empty history the list is one row high; SetPopupHeight grows it.
    SetPopupMaxHeight(kRowHeight);

    Bind(wxEVT_TEXT, &bxFilterComboBox::OnText, this);
    Bind(wxEVT_TEXT_ENTER, &bxFilterComboBox::OnTextEnter, this);
    Bind(wxEVT_COMBOBOX, &bxFilterComboBox::OnComboBox, this);
    if (GetTextCtrl())
        GetTextCtrl()->Bind(wxEVT_KEY_DOWN, &bxFilterComboBox::OnKeyDown, this);
}

bxFilterComboBox::~bxFilterComboBox()
{
    delete m_Filter;
}

void bxFilterComboBox::AddSearchProperty(const wxString& label, const wxString& name)
{
    m_Filter->AddSearchProperty(label, name);
    // Search-property labels are completion candidates, tried before any stored filter.
    m_Completions.Add(label);
}

void bxFilterComboBox::RemoveSearchProperty(const wxString& label, const wxString& name)
{
    m_Filter->RemoveSearchProperty(label, name);
}

wxString bxFilterComboBox::TypedText() const
{
    // Only a completion the user has not accepted is cut off; with none shown the whole
    // text counts, also when the user edited it in the middle.
    const wxString text = GetValue();
    return m_SuggestionShown ? text.Left(m_TypedLength) : text;
}

wxString bxFilterComboBox::GetQueryExpression() const
{
    return bxFilterQueryExpression(TypedText(), m_BaseFilter);
}

bxObjectWithPropertiesPool* bxFilterComboBox::GetFilteredObjects()
{
    // The result is kept in m_Result as well as returned.
    m_Result = m_Filter->Filter(GetQueryExpression());
    return m_Result;
}

void bxFilterComboBox::SetPopupHeight()
{
    // One row more than the history holds: 3 stored filters give 80 pixels.
    SetPopupMaxHeight((static_cast<int>(m_History.size()) + 1) * kRowHeight);
}

void bxFilterComboBox::StoreFilter(const wxString& text)
{
    wxString filter = text;
    filter.Trim(true).Trim(false);
    // Empty texts and exact (case-sensitive) duplicates are not stored.
    if (filter.empty() || m_History.Index(filter, true) != wxNOT_FOUND)
        return;
    m_History.Insert(filter, 0);
    m_Completions.Add(filter);
    m_Popup->InsertItem(0, filter);
    if (static_cast<int>(m_History.size()) > kHistorySize)
    {
        // History and popup drop their oldest entry together, keeping the two index for index.
        m_History.RemoveAt(kHistorySize);
        m_Popup->DeleteItem(kHistorySize);
    }
    SetPopupHeight();
    m_Popup->SetColumnWidth(0, GetSize().GetWidth());
}

void bxFilterComboBox::SendChanged()
{
    if (!m_NotifyHandler)
        return;
    wxCommandEvent changed(bxEVT_FILTER_CHANGED, -1);
    changed.SetEventObject(this);
    m_NotifyHandler->ProcessEvent(changed);
}

void bxFilterComboBox::HidePopup(bool generateEvent)
{
    m_TextAtHiding = GetTextCtrl() ? GetTextCtrl()->GetValue() : wxString();
    // Set only while the base class hides the list, so OnText can ignore the text event this
    // causes.
    m_HidingPopup = true;
    wxComboCtrl::HidePopup(generateEvent);
    m_HidingPopup = false;
}

void bxFilterComboBox::OnText(wxCommandEvent& WXUNUSED(event))
{
    wxTextCtrl* text = GetTextCtrl();
    if (!text)
        return;
    // Closing the list puts the list's value, the text the field shows already, back in.
    if (m_HidingPopup && text->GetValue() == m_TextAtHiding)
        return;
    const long insertion = text->GetInsertionPoint();
    if (m_AutoComplete)
    {
        text->SetDefaultStyle(wxTextAttr(*wxBLACK));
        const wxString value = text->GetValue();
        // The previous suggestion is taken out first, so only the user's own characters are
        // matched: after "colo" + "our", typing 'g'... gives back the typed text "colo" without
        // "our".
        const bxFilterEdit edit = bxSplitFilterEdit(value, insertion, m_SuggestionShown ? m_Suggestion : wxString());
        const wxString own = edit.beforeCursor + edit.afterCursor;
        m_SuggestionShown = false;
        m_Suggestion.clear();
        m_TypedLength = static_cast<int>(own.length());
        // Only text typed at the end is completed: the rest of the text is the user's.
        wxString completion;
        // The first matching candidate in the order added wins; a match no longer than the typed
        // text shows nothing.
        if (!edit.beforeCursor.empty() && edit.afterCursor.empty())
            for (const wxString& candidate : m_Completions)
                if (candidate.StartsWith(edit.beforeCursor))
                {
                    completion = candidate;
                    break;
                }
        if (completion.length() > own.length())
        {
            // Example: typed "col" with candidate "colour" shows "colour" with "our" in grey and
            // the cursor after "col"; ChangeValue sends no further text event.
            text->ChangeValue(completion);
            text->SetStyle(0, own.length(), wxTextAttr(*wxBLACK));
            text->SetStyle(own.length(), completion.length(), wxTextAttr(kSuggestionColour, *wxWHITE));
            m_SuggestionShown = true;
            m_Suggestion = completion.Mid(own.length());
        }
        else if (own != value)
        {
            // No longer completion: the old grey tail is removed from the field.
            text->ChangeValue(own);
        }
        text->SetInsertionPoint(static_cast<long>(edit.beforeCursor.length()));
    }
    else
    {
        // Without auto-completion no suggestion is ever shown, so TypedText returns the whole text
        // and only the cursor position is recorded here.
        m_TypedLength = static_cast<int>(insertion);
    }
    SendChanged();
}

void bxFilterComboBox::OnKeyDown(wxKeyEvent& event)
{
    wxTextCtrl* text = GetTextCtrl();
    if (!m_SuggestionShown || !text)
    {
        event.Skip();
        return;
    }
    switch (event.GetKeyCode())
    {
    case WXK_RIGHT:
    {
        const wxString value = text->GetValue();
        text->SetInsertionPointEnd();
        // Accepting makes the whole text the user's own, in black, and the query changes
        // accordingly.
        m_TypedLength = static_cast<int>(value.length());
        text->SetStyle(0, value.length(), wxTextAttr(*wxBLACK));
        m_SuggestionShown = false;
        m_Suggestion.clear();
        SendChanged();
        event.Skip();
        break;
    }
    case WXK_LEFT:
    {
        // Drops the completion; the cursor moves on as the key says.
        const bxFilterEdit edit = bxSplitFilterEdit(text->GetValue(), text->GetInsertionPoint(), m_Suggestion);
        const wxString kept = edit.beforeCursor + edit.afterCursor;
        text->ChangeValue(kept);
        // The cursor is placed here and the key is consumed rather than skipped, so it does not
        // move twice.
        text->SetInsertionPoint(edit.beforeCursor.empty() ? 0 : static_cast<long>(edit.beforeCursor.length()) - 1);
        m_TypedLength = static_cast<int>(kept.length());
        m_SuggestionShown = false;
        m_Suggestion.clear();
        SendChanged();
        break;
    }
    default:
        event.Skip();
    }
}

void bxFilterComboBox::OnTextEnter(wxCommandEvent& WXUNUSED(event))
{
    // Only the typed part is stored; an unaccepted grey suggestion is left out.
    StoreFilter(TypedText());
}

void bxFilterComboBox::OnComboBox(wxCommandEvent& event)
{
    const wxString chosen = event.GetString();
    if (chosen.empty())
        return;
    // The chosen filter is the query now, as if the user had typed it.
    if (wxTextCtrl* text = GetTextCtrl())
    {
        text->SetDefaultStyle(wxTextAttr(*wxBLACK));
        text->ChangeValue(chosen);
        text->SetStyle(0, static_cast<long>(chosen.length()), wxTextAttr(*wxBLACK));
        text->SetInsertionPointEnd();
    }
    m_SuggestionShown = false;
    m_Suggestion.clear();
    m_TypedLength = static_cast<int>(chosen.length());

    // A chosen entry moves to the top: history a, b, c with c chosen becomes c, a, b, in the list
    // as well.
    const int index = m_History.Index(chosen, true);
    if (index != wxNOT_FOUND)
    {
        m_History.RemoveAt(index);
        m_Popup->DeleteItem(index);
    }
    m_History.Insert(chosen, 0);
    m_Popup->InsertItem(0, chosen);
    if (static_cast<int>(m_History.size()) > kHistorySize)
    {
        m_History.RemoveAt(kHistorySize);
        m_Popup->DeleteItem(kHistorySize);
    }
    SetPopupHeight();
    SendChanged();
}
