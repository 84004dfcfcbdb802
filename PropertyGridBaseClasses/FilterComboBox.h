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

// What the drop-down lists of both filter controls share: a list view in a combo
// control whose value is the text of the chosen row (empty when none).
class bxFilterListPopup : public wxListView, public wxComboPopup
{
public:
    void Init() override { m_Value = -1; }
    wxWindow* GetControl() override { return this; }
    // Selects the row whose text is exactly `value`, when there is one.
    void SetStringValue(const wxString& value) override;
    wxString GetStringValue() const override;

    int GetChosenRow() const { return m_Value; }

protected:
    // Takes `row`, which must be one of the rows, as the value and sends wxEVT_COMBOBOX
    // with its text to the combo control. The list stays open.
    void TakeRow(long row);

    int m_Value = -1;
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
};
