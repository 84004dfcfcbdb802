// A combo control in which a user types a filter expression over a list of objects with
// properties, with a history of confirmed filters in its drop-down list and completion
// while typing.
#pragma once

#include "PropertyGridBaseClasses/ObjectFilter.h"

#include <wx/arrstr.h>
#include <wx/combo.h>
#include <wx/listctrl.h>

// Sent by both filter controls when the filter text changed: the owner should query the
// control again (GetFilteredObjects). A wxCommandEvent.
wxDECLARE_EVENT(bxEVT_FILTER_CHANGED, wxCommandEvent);
// Sent by the filter panel on Shift+Enter; the event's string is the text before the
// insertion point. A wxCommandEvent.
wxDECLARE_EVENT(bxEVT_FILTER_ENTER, wxCommandEvent);

// The expression a filter control queries: the typed text (trimmed) and the base
// filter as a further block, "typed,base"; either alone when the other is empty.
wxString bxFilterQueryExpression(const wxString& typed, const wxString& baseFilter);

// The user's own text in a filter field after an edit, split at the cursor. `text` is
// what the field holds, `insertion` the cursor and `suggestion` the completion the field
// showed at its end before the edit: that is not the user's and is left out while it
// still ends the text behind the cursor.
struct bxFilterEdit
{
    wxString beforeCursor;
    wxString afterCursor;
};
bxFilterEdit bxSplitFilterEdit(const wxString& text, long insertion, const wxString& suggestion);

// What the drop-down lists of both filter controls share: a list view in a combo
// control whose value is a text: the text it was given when the list opened, or the
// text of the row chosen since. The combo control puts that text into its field when
// the list closes, so it is kept as a text: rows may move in between.
class bxFilterListPopup : public wxListView, public wxComboPopup
{
public:
    void Init() override { m_StringValue.clear(); }
    wxWindow* GetControl() override { return this; }
    // Takes `value` and selects the row whose text is exactly `value`, when there is one.
    void SetStringValue(const wxString& value) override;
    wxString GetStringValue() const override { return m_StringValue; }

protected:
    // Takes the text of `row`, which must be one of the rows, as the value and sends
    // wxEVT_COMBOBOX with it to the combo control. The list stays open.
    void TakeRow(long row);

    wxString m_StringValue;
};

// The drop-down list of bxFilterComboBox: one column, no header, single selection.
// Choosing a row with the mouse sends wxEVT_COMBOBOX with the row text to the combo
// control and closes the list.
class wxListViewComboBoxPopup : public bxFilterListPopup
{
public:
    bool Create(wxWindow* parent) override;
    // Takes `row` as the value, tells the combo control and closes the list; a row
    // that does not exist changes nothing.
    void ChooseRow(long row);

private:
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
};

// Choosing a history row puts its text into the field as the typed text (the query) and
// moves it to the front of the history. With completion on, text typed at the end of
// the field gets the first completion that starts with it, shown after the cursor until
// accepted; typing elsewhere keeps the rest of the text and completes nothing.
class bxFilterComboBox : public wxComboCtrl
{
public:
    // `source` and `notifyHandler` are the caller's and must outlive the control;
    // `notifyHandler` (may be null) receives bxEVT_FILTER_CHANGED at once whenever the
    // text changes. `baseFilter` is a further block applied to every query.
    bxFilterComboBox(wxWindow* parent, wxWindowID id, bxObjectWithPropertiesPool* source,
                     const wxString& baseFilter = wxString(), wxEvtHandler* notifyHandler = nullptr,
                     bool autoComplete = true);
    ~bxFilterComboBox() override;

    // Lets conditions without a name search this property, and offers its label as a
    // completion.
    void AddSearchProperty(const wxString& label, const wxString& name);
    // Removes the property from the filter (the completion stays).
    void RemoveSearchProperty(const wxString& label, const wxString& name);

    // The source objects that satisfy the typed text and the base filter. The list
    // belongs to the control's filter and stays valid until the next query.
    bxObjectWithPropertiesPool* GetFilteredObjects();
    // The expression a query uses: typed text (without an unaccepted completion) and the
    // base filter as a further block.
    wxString GetQueryExpression() const;

    // Puts a confirmed filter (trimmed) at the front of the history and the drop-down
    // list, keeping at most 10; empty texts and texts already stored are ignored.
    void StoreFilter(const wxString& text);

    const wxArrayString& GetHistory() const { return m_History; }
    const wxArrayString& GetCompletions() const { return m_Completions; }
    bool IsSuggestionShown() const { return m_SuggestionShown; }
    int GetTypedLength() const { return m_TypedLength; }
    bxObjectFilter* GetFilter() const { return m_Filter; }
    wxListViewComboBoxPopup* GetPopup() const { return m_Popup; }
    void SetBaseFilter(const wxString& baseFilter) { m_BaseFilter = baseFilter; }

    // Closes the list; the text the toolkit puts back into the field then is no edit.
    void HidePopup(bool generateEvent = false) override;

private:
    void OnText(wxCommandEvent& event);
    void OnTextEnter(wxCommandEvent& event);
    void OnComboBox(wxCommandEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void SendChanged();
    void SetPopupHeight();
    wxString TypedText() const;

    wxEvtHandler* m_NotifyHandler;
    bxObjectFilter* m_Filter;
    wxString m_BaseFilter;
    wxArrayString m_History;
    wxArrayString m_Completions;
    bxObjectWithPropertiesPool* m_Result = nullptr;
    wxListViewComboBoxPopup* m_Popup;
    bool m_AutoComplete;
    bool m_SuggestionShown = false;
    int m_TypedLength = 0;
    wxString m_Suggestion;  // the completion shown after the typed text, when shown
    bool m_HidingPopup = false;
    wxString m_TextAtHiding;  // the field's text when the list began to close
};
