/*
 * Wires a text field, a hidden wxComboCtrl that only hosts the history drop-down, and a one-shot
 * timer into a filter panel. Each edit restarts the timer; when it fires, RunTimerStep applies the
 * extract rule, recomputes the grey completion after the cursor, records the field text in
 * m_LastText and sends bxEVT_FILTER_CHANGED to the parent, which then calls GetFilteredObjects or
 * FilterInto. Enter stores the typed text in the history, and choosing a history row replaces the
 * field text and tells the parent at once. TypedText, bxSplitFilterEdit and the key handling all
 * strip m_Suggestion before treating the text as the user's.
 */
#include "PropertyGridBaseClasses/FilterComboCtrl.h"

#include <wx/gdicmn.h>
#include <wx/sizer.h>

namespace {
const int kHistorySize = 20;
const wxColour kSuggestionColour(192, 192, 192);

bool IsEnterKey(int code)
{
    return code == WXK_RETURN || code == WXK_NUMPAD_ENTER;
}
}  // namespace

// ---- drop-down list --------------------------------------------------------------------

bool wxListViewComboPopup::Create(wxWindow* parent)
{
    if (!wxListView::Create(parent, 1, wxDefaultPosition, wxDefaultSize,
                            wxLC_REPORT | wxLC_NO_HEADER | wxLC_SINGLE_SEL | wxBORDER_NONE, wxDefaultValidator,
                            wxT("listCtrl")))
        return false;
    // A row is chosen on button press, while motion keeps the highlight on the row under the
    // mouse.
    Bind(wxEVT_LEFT_DOWN, &wxListViewComboPopup::OnLeftDown, this);
    Bind(wxEVT_MOTION, &wxListViewComboPopup::OnMotion, this);
    return true;
}

void wxListViewComboPopup::ChooseRow(long row)
{
    // A row of -1 takes no value, nor does an index past the end, yet the list still closes.
    if (row >= 0 && row < GetItemCount())
        TakeRow(row);
    Dismiss();
}

void wxListViewComboPopup::OnLeftDown(wxMouseEvent& event)
{
    int flags = 0;
    long row = HitTest(event.GetPosition(), flags);
    // A click below the last row falls back to the highlighted row; with none, GetFirstSelected
    // gives -1 and the list only closes.
    if (row == wxNOT_FOUND)
        row = GetFirstSelected();
    ChooseRow(row);
}

void wxListViewComboPopup::OnMotion(wxMouseEvent& event)
{
    int flags = 0;
    const long row = HitTest(event.GetPosition(), flags);
    // Every row except the hit one is deselected, so over empty space nothing stays highlighted.
    for (long i = 0; i < GetItemCount(); ++i)
        Select(i, i == row);
    event.Skip();
}

// ---- panel -----------------------------------------------------------------------------

namespace {
// The list of earlier filters opens with the mouse here, and with Alt+Down in the
// field: the narrow button is no stop of its own for the keyboard.
class DropButton : public wxButton
{
public:
    using wxButton::wxButton;
    bool AcceptsFocusFromKeyboard() const override { return false; }
};
}  // namespace

bxFilterComboCtrl::bxFilterComboCtrl(wxWindow* parent, wxWindowID id, bxObjectWithPropertiesPool* source,
                                     const wxString& baseFilter, bool autoComplete, bool withRefreshButton)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, wxT("panel")),
      m_Timer(this, ID_TIMER), m_Parent(parent), m_BaseFilter(baseFilter), m_Filter(new bxObjectFilter(source)),
      m_AutoComplete(autoComplete)
{
    const int ppi = wxGetDisplayPPI().x;
    // Sizes scale with display ppi / 100: at 144 ppi the 22-pixel height becomes 31 (22 * 1.44 =
    // 31.68, truncated); a non-positive ppi keeps scale 1.
    const double scale = ppi > 0 ? ppi / 100.0 : 1.0;
    const int height = static_cast<int>(22 * scale);

    // This combo control is never shown itself; it only owns the popup that OnDropButton opens
    // under the panel.
    m_ComboBox = new wxComboCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER,
                                 wxDefaultValidator, wxT("comboBox"));
    m_Popup = new wxListViewComboPopup;
    m_ComboBox->SetPopupControl(m_Popup);
    m_ComboBox->Hide();

    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // wxTE_RICH lets ShowText colour the typed text and the suggestion separately.
    m_Text = new wxTextCtrl(this, ID_TEXT, wxString(), wxDefaultPosition, wxSize(-1, height),
                            wxBORDER_NONE | wxTE_RICH | wxTE_MULTILINE, wxDefaultValidator, wxT("text"));
    row->Add(m_Text, 1, wxEXPAND | wxALL, 0);
    m_DropButton = new DropButton(this, ID_DROP, wxT("v"), wxDefaultPosition,
                                  wxSize(static_cast<int>(28 * scale), height), 0, wxDefaultValidator, wxT("button"));
    // Themes that pad buttons more than the narrow "v" allows get their minimum width.
    const wxSize best = m_DropButton->GetBestSize();
    if (best.x > m_DropButton->GetSize().x)
        m_DropButton->SetMinSize(wxSize(best.x, height));
    row->Add(m_DropButton, 0, wxLEFT, 3);
    if (withRefreshButton)
    {
        m_RefreshButton = new wxButton(this, ID_REFRESH, _("Refresh"), wxDefaultPosition, wxSize(-1, height), 0,
                                       wxDefaultValidator, wxT("button"));
        m_RefreshButton->SetToolTip(_("Reapply the filter"));
        row->Add(m_RefreshButton, 0, wxLEFT, 3);
    }
    column->Add(row, 0, wxEXPAND | wxALL, 0);
    SetSizer(column);

    // The toolkit offers native completion for single-line fields only; this field is
    // multi-line so that it can show the suggestion in its own colour.
    if (m_Text->IsSingleLine())
        m_Text->AutoComplete(m_Completions);

    // The single column gets its width each time the list opens, in OnDropButton.
    m_Popup->InsertColumn(0, wxString(), wxLIST_FORMAT_LEFT, -1);

    Bind(wxEVT_TEXT, &bxFilterComboCtrl::OnText, this, ID_TEXT);
    Bind(wxEVT_BUTTON, &bxFilterComboCtrl::OnDropButton, this, ID_DROP);
    Bind(wxEVT_BUTTON, &bxFilterComboCtrl::OnRefresh, this, ID_REFRESH);
    // No id filter here: the wxEVT_COMBOBOX that TakeRow sends through the hidden combo control
    // reaches this panel as its parent.
    Bind(wxEVT_COMBOBOX, &bxFilterComboCtrl::OnComboBox, this);
    Bind(wxEVT_TIMER, &bxFilterComboCtrl::OnTimer, this, ID_TIMER);
    // Key events do not climb to the parent, so the handler is bound on the field itself.
    m_Text->Bind(wxEVT_KEY_DOWN, &bxFilterComboCtrl::OnKeyDown, this);
}

bxFilterComboCtrl::~bxFilterComboCtrl()
{
    // The timer is stopped before the filter is deleted, so no pending tick can run RunTimerStep
    // against a deleted filter.
    m_Timer.Stop();
    delete m_Filter;
    m_Filter = nullptr;
}

bool bxFilterComboCtrl::SetBackgroundColour(const wxColour& colour)
{
    const bool changed = wxPanel::SetBackgroundColour(colour);
    if (m_DropButton)
        m_DropButton->SetForegroundColour(colour);
    return changed;
}

void bxFilterComboCtrl::AddSearchProperty(const wxString& label, const wxString& name)
{
    m_Filter->AddSearchProperty(label, name);
    // The label stays a completion even after RemoveSearchProperty; adding it twice lists it
    // twice.
    m_Completions.Add(label);
    if (m_Text->IsSingleLine())
        m_Text->AutoComplete(m_Completions);
}

void bxFilterComboCtrl::RemoveSearchProperty(const wxString& label, const wxString& name)
{
    m_Filter->RemoveSearchProperty(label, name);
}

void bxFilterComboCtrl::SetExtractRule(const wxString& marker, int length)
{
    m_ExtractMarker = marker;
    m_ExtractLength = length;
}

wxString bxFilterComboCtrl::ExtractText(const wxString& text)
{
    // Example: marker "id=", text "see id=42 now": rest is "42 now"; length -1 gives "42", length
    // 3 gives "42 ", any other negative length gives "". Without a marker or a match the text is
    // returned whole.
    if (m_ExtractMarker.empty())
        return text;
    const size_t at = text.find(m_ExtractMarker);
    if (at == wxString::npos)
        return text;
    wxString rest = text.substr(at + m_ExtractMarker.length());
    if (m_ExtractLength == -1)
        return rest.BeforeFirst(wxT(' '));
    return rest.Left(m_ExtractLength < 0 ? 0 : static_cast<size_t>(m_ExtractLength));
}

wxString bxFilterComboCtrl::TypedText() const
{
    // The completion shown after the typed text is not part of the filter. Without one,
    // the whole field counts, also when the user edited it in the middle.
    const wxString text = m_Text->GetValue();
    // Example: typed "na" with suggestion "me" shows "name" and yields "na"; once the user deletes
    // part of "me", the text no longer ends with it and the whole field counts.
    if (!m_Suggestion.empty() && text.EndsWith(m_Suggestion))
        return text.Left(text.length() - m_Suggestion.length());
    return text;
}

wxString bxFilterComboCtrl::GetQueryExpression() const
{
    return bxFilterQueryExpression(TypedText(), m_BaseFilter);
}

bxObjectWithPropertiesPool* bxFilterComboCtrl::GetFilteredObjects()
{
    // The returned list is the filter's and is replaced on each call.
    m_Result = m_Filter->Filter(GetQueryExpression());
    // The flag set by Alt+Enter is cleared here, so only the first query after it marks objects.
    if (m_MarkModified)
    {
        for (bxObjectWithProperties* object : *m_Result)
            object->SetModified(true, true);
        m_MarkModified = false;
    }
    return m_Result;
}

void bxFilterComboCtrl::FilterInto(bxObjectWithPropertiesPool& list)
{
    m_Filter->FilterInto(list, GetQueryExpression());
}

void bxFilterComboCtrl::RebuildRows()
{
    m_Popup->DeleteAllItems();
    // Rows mirror m_History in order, row 0 being the newest filter.
    for (size_t i = 0; i < m_History.size(); ++i)
        m_Popup->InsertItem(static_cast<long>(i), m_History[i]);
}

void bxFilterComboCtrl::StoreFilter(const wxString& text)
{
    wxString filter = text;
    filter.Trim(true).Trim(false);
    if (filter.empty())
        return;
    // The lookup is case-sensitive, so "Name" and "name" are stored as two entries.
    const int index = m_History.Index(filter, true);
    if (index == wxNOT_FOUND)
    {
        m_Completions.Add(filter);
        m_History.Insert(filter, 0);
        // A 21st entry drops the oldest one, at index 20; only new filters also become
        // completions.
        if (static_cast<int>(m_History.size()) > kHistorySize)
            m_History.RemoveAt(kHistorySize);
    }
    else
    {
        m_History.RemoveAt(index);
        m_History.Insert(filter, 0);
    }
    RebuildRows();
}

void bxFilterComboCtrl::SendChanged(wxObject* eventObject, int id)
{
    // Without a parent nothing is sent.
    if (!m_Parent)
        return;
    wxCommandEvent changed(bxEVT_FILTER_CHANGED, id);
    changed.SetEventObject(eventObject);
    // ProcessEvent runs the parent's handler before this returns, so the parent queries the
    // panel's current state.
    m_Parent->GetEventHandler()->ProcessEvent(changed);
}

void bxFilterComboCtrl::ShowText(const wxString& prefix, const wxString& suggestion, long insertion)
{
    const wxString whole = prefix + suggestion;
    // ChangeValue sends no wxEVT_TEXT, so redrawing the field with a suggestion does not restart
    // the timer.
    m_Text->ChangeValue(whole);
    m_Text->SetInsertionPoint(insertion);
    m_Text->SetStyle(0, static_cast<long>(prefix.length()), wxTextAttr(m_TextColour));
    if (!suggestion.empty())
        m_Text->SetStyle(static_cast<long>(prefix.length()), static_cast<long>(whole.length()),
                         wxTextAttr(kSuggestionColour, m_Text->GetBackgroundColour()));
    // The default style is reset so that newly typed characters are not painted grey.
    m_Text->SetDefaultStyle(wxTextAttr(m_TextColour));
}

void bxFilterComboCtrl::Complete(const bxFilterEdit& edit)
{
    m_Text->SetDefaultStyle(wxTextAttr(m_TextColour));
    const wxString& prefix = edit.beforeCursor;
    const wxString own = prefix + edit.afterCursor;
    // m_TypedLength counts the user's text on both sides of the cursor, not the suggestion.
    m_TypedLength = static_cast<int>(own.length());
    m_Suggestion.clear();
    // m_CandidateIndex is kept, so a candidate picked with Up/Down survives further typing while
    // it stays in range.
    m_CandidateCount = 0;
    if (own.empty())
    {
        // An empty own text clears the field, dropping any suggestion left in it.
        m_Text->ChangeValue(wxString());
        return;
    }
    // Only text typed at the end is completed: the rest of the text is the user's.
    if (!prefix.empty() && edit.afterCursor.empty())
    {
        // Matching ignores case, and the suggestion is the candidate's rest in the candidate's
        // case: prefix "na" with completion "Name" shows "na" followed by grey "me", cursor at 2.
        const wxString lowerPrefix = prefix.Lower();
        wxArrayString candidates;
        for (const wxString& completion : m_Completions)
            if (completion.Lower().StartsWith(lowerPrefix))
                candidates.Add(completion);
        m_CandidateCount = static_cast<int>(candidates.size());
        if (m_CandidateIndex < 0 || m_CandidateIndex >= m_CandidateCount)
            m_CandidateIndex = 0;
        if (m_CandidateCount > 0)
            m_Suggestion = candidates[m_CandidateIndex].Mid(prefix.length());
    }
    ShowText(own, m_Suggestion, static_cast<long>(prefix.length()));
}

void bxFilterComboCtrl::OnText(wxCommandEvent& WXUNUSED(event))
{
    wxString text = m_Text->GetValue();
    bool cut = false;
    // A trailing line break and then a carriage return are cut off, and their arrival confirms the
    // text, which is stored in the history.
    if (text.EndsWith(wxT("\n")))
    {
        text = text.BeforeLast(wxT('\n'));
        cut = true;
    }
    if (text.EndsWith(wxT("\r")))
    {
        text = text.BeforeLast(wxT('\r'));
        cut = true;
    }
    if (cut)
    {
        m_Text->ChangeValue(text);
        m_Text->SetInsertionPointEnd();
        StoreFilter(TypedText());
    }
    // StartOnce restarts the countdown on every edit, so only the last edit within m_Delay
    // milliseconds (200 by default) leads to a tick.
    m_Timer.StartOnce(m_Delay);
}

void bxFilterComboCtrl::OnTimer(wxTimerEvent& WXUNUSED(event))
{
    RunTimerStep();
}

void bxFilterComboCtrl::RunTimerStep()
{
    // Stopping first makes a direct call from a test cancel any tick still pending.
    m_Timer.Stop();
    const wxString text = m_Text->GetValue();
    // An unchanged text sends nothing, so ticks after programmatic redraws stay silent.
    if (text == m_LastText)
        return;
    const long insertion = m_Text->GetInsertionPoint();
    if (m_AutoComplete)
    {
        bxFilterEdit edit = bxSplitFilterEdit(text, insertion, m_Suggestion);
        const wxString own = edit.beforeCursor + edit.afterCursor;
        const wxString extracted = ExtractText(own);
        // When the extract rule shortens the text, all of it counts as typed before the cursor, so
        // the cut-down text can still be completed.
        if (extracted != own)
            edit = {extracted, wxString()};  // a pasted text, cut down: the cursor goes to its end
        Complete(edit);
    }
    else
    {
        const wxString extracted = ExtractText(text);
        if (extracted != text)
        {
            m_Text->ChangeValue(extracted);
            m_Text->SetInsertionPointEnd();
        }
        // Without completion, the typed length is simply the cursor position.
        m_TypedLength = static_cast<int>(m_Text->GetInsertionPoint());
    }
    // What the field shows now, so that only a further edit counts as a change.
    m_LastText = m_Text->GetValue();
    SendChanged(this, GetId());
    m_Text->SetFocus();
}

void bxFilterComboCtrl::OnRefresh(wxCommandEvent& WXUNUSED(event))
{
    // Unlike a tick, Refresh always notifies the parent, even when the text has not changed.
    m_LastText = m_Text->GetValue();
    if (m_AutoComplete)
    {
        Complete(bxSplitFilterEdit(m_LastText, m_Text->GetInsertionPoint(), m_Suggestion));
        m_LastText = m_Text->GetValue();
    }
    else
    {
        m_TypedLength = static_cast<int>(m_Text->GetInsertionPoint());
    }
    SendChanged(this, GetId());
}

void bxFilterComboCtrl::OnDropButton(wxCommandEvent& WXUNUSED(event))
{
    const int width = GetSize().GetWidth();
    m_ComboBox->SetSize(width, 40);
    // The list width follows the panel's current width each time it opens.
    m_Popup->SetColumnWidth(0, width - 25);
    if (!m_ComboBox->IsPopupShown())
        m_ComboBox->ShowPopup();
}

void bxFilterComboCtrl::OnComboBox(wxCommandEvent& event)
{
    const wxString chosen = event.GetString();
    // An empty row text leaves the field and history untouched.
    if (chosen.empty())
        return;
    m_TypedLength = static_cast<int>(chosen.length());
    m_Suggestion.clear();
    ShowText(chosen, wxString(), static_cast<long>(chosen.length()));
    // Recording the text here keeps the next tick from reporting the choice a second time.
    m_LastText = chosen;
    const int index = m_History.Index(chosen, true);
    if (index != wxNOT_FOUND)
        m_History.RemoveAt(index);
    m_History.Insert(chosen, 0);
    RebuildRows();
    SendChanged(this, -1);
}

void bxFilterComboCtrl::OnKeyDown(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    if (code == WXK_DOWN && event.AltDown())
    {
        wxCommandEvent drop(wxEVT_BUTTON, ID_DROP);
        OnDropButton(drop);
        return;
    }
    if (IsEnterKey(code))
    {
        if (event.AltDown())
        {
            // Alt+Enter only arms the flag and notifies the parent; the marking happens in the
            // parent's next GetFilteredObjects.
            m_MarkModified = true;
            SendChanged(m_Text, -1);
        }
        else if (event.ShiftDown())
        {
            wxCommandEvent enter(bxEVT_FILTER_ENTER, -1);
            // Shift+Enter gives the parent the text before the cursor, with the parent as the
            // event object.
            enter.SetEventObject(m_Parent);
            enter.SetString(m_Text->GetValue().Left(m_Text->GetInsertionPoint()));
            if (m_Parent)
                m_Parent->GetEventHandler()->ProcessEvent(enter);
        }
        else
        {
            // Enter confirms the filter; a line break inside the field would split it.
            StoreFilter(TypedText());
        }
        // Not skipping keeps the multi-line field from inserting a line break for Enter.
        return;
    }

    if (!m_Suggestion.empty())
    {
        switch (code)
        {
        case WXK_RIGHT:
        {
            // Right accepts the suggestion: the whole field becomes typed text in the normal
            // colour, and the parent is told at once.
            m_Text->SetInsertionPointEnd();
            const long length = m_Text->GetLastPosition();
            m_TypedLength = static_cast<int>(m_Text->GetValue().length());
            m_Text->SetStyle(0, length, wxTextAttr(m_TextColour));
            m_Suggestion.clear();
            SendChanged(this, -1);
            m_Text->SetFocus();
            event.Skip();
            return;
        }
        case WXK_LEFT:
        {
            // Drops the suggestion; the cursor moves on as the key says.
            const bxFilterEdit edit = bxSplitFilterEdit(m_Text->GetValue(), m_Text->GetInsertionPoint(), m_Suggestion);
            const wxString kept = edit.beforeCursor + edit.afterCursor;
            m_Suggestion.clear();
            m_TypedLength = static_cast<int>(kept.length());
            ShowText(kept, wxString(),
                     edit.beforeCursor.empty() ? 0 : static_cast<long>(edit.beforeCursor.length()) - 1);
            m_LastText = kept;
            SendChanged(this, -1);
            return;
        }
        case WXK_UP:
        case WXK_DOWN:
            if (m_CandidateCount > 0)
            {
                // Indices wrap both ways: with 3 candidates, Up from index 2 goes to 0 and Down
                // from 0 goes to 2.
                m_CandidateIndex += code == WXK_UP ? 1 : -1;
                if (m_CandidateIndex >= m_CandidateCount)
                    m_CandidateIndex = 0;
                if (m_CandidateIndex < 0)
                    m_CandidateIndex = m_CandidateCount - 1;
                // Shown at once: the text itself is unchanged, so a tick would see nothing new.
                Complete({TypedText(), wxString()});
                m_LastText = m_Text->GetValue();
                return;
            }
            // Without candidates the arrow keys fall through to their default handling.
            break;
        default:
            break;
        }
    }
    else
    {
        m_Text->SetDefaultStyle(wxTextAttr(*wxBLACK));
    }
    event.Skip();
}
