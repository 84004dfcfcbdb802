// A filter panel: a text field for a filter expression over a list of objects with
// properties, a "v" button that drops down the history of confirmed filters, and an
// optional "Refresh" button. It tells its parent 200 ms after the last keystroke.
#pragma once

#include "PropertyGridBaseClasses/FilterComboBox.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

// The drop-down list of bxFilterComboCtrl: one column, no header, no border, single
// selection. The row under the mouse is highlighted; a click chooses it (sends
// wxEVT_COMBOBOX with the row text to the hidden combo control) and closes the list.
class wxListViewComboPopup : public bxFilterListPopup
{
public:
    bool Create(wxWindow* parent) override;
    // Takes `row` as the value, tells the combo control and closes the list; a row
    // that does not exist (no rows at all included) only closes it.
    void ChooseRow(long row);

private:
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
};

class bxFilterComboCtrl : public wxPanel
{
public:
    enum
    {
        ID_TEXT = 6000,
        ID_DROP = 6001,
        ID_REFRESH = 6002,
        ID_TIMER = 6004
    };

    // `source` belongs to the caller and must outlive the panel. The parent receives
    // bxEVT_FILTER_CHANGED (and bxEVT_FILTER_ENTER). `baseFilter` is a further block
    // applied to every query.
    bxFilterComboCtrl(wxWindow* parent, wxWindowID id, bxObjectWithPropertiesPool* source,
                      const wxString& baseFilter = wxString(), bool autoComplete = true,
                      bool withRefreshButton = false);
    ~bxFilterComboCtrl() override;

    // Lets conditions without a name search this property, and offers its label as a
    // completion.
    void AddSearchProperty(const wxString& label, const wxString& name);
    // Removes the property from the filter (the completion stays).
    void RemoveSearchProperty(const wxString& label, const wxString& name);

    // The source objects that satisfy the typed text and the base filter; the list
    // belongs to the panel's filter and stays valid until the next query. After
    // Alt+Enter, this query also marks every result object modified (once).
    bxObjectWithPropertiesPool* GetFilteredObjects();
    // The same selection appended to `list`, which then is filtered as a whole.
    void FilterInto(bxObjectWithPropertiesPool& list);
    wxString GetQueryExpression() const;

    // Puts a confirmed filter (trimmed) at the front of the history (at most 20); a
    // stored one moves to the front. Empty texts are ignored.
    void StoreFilter(const wxString& text);

    // Texts pasted into the field are cut down at the next tick: after the first
    // `marker`, up to the first blank (length -1) or at most `length` characters.
    void SetExtractRule(const wxString& marker, int length);
    virtual wxString ExtractText(const wxString& text);

    bool SetBackgroundColour(const wxColour& colour) override;

    void SetDelay(int milliseconds) { m_Delay = milliseconds; }
    // What the timer does once the delay after the last keystroke has passed: takes
    // the typed text (extract rule, completion) and, if it differs from the text last
    // told, tells the parent. Tests call it instead of waiting for the timer.
    void RunTimerStep();
    // Whether an edit waits for the timer.
    bool IsTimerPending() const { return m_Timer.IsRunning(); }
    void SetBaseFilter(const wxString& baseFilter) { m_BaseFilter = baseFilter; }
    const wxArrayString& GetHistory() const { return m_History; }
    const wxArrayString& GetCompletions() const { return m_Completions; }
    const wxString& GetSuggestion() const { return m_Suggestion; }
    int GetTypedLength() const { return m_TypedLength; }
    int GetCandidateCount() const { return m_CandidateCount; }
    bool IsMarkModified() const { return m_MarkModified; }
    wxTextCtrl* GetTextCtrl() const { return m_Text; }
    wxButton* GetDropButton() const { return m_DropButton; }
    wxButton* GetRefreshButton() const { return m_RefreshButton; }
    wxListViewComboPopup* GetPopup() const { return m_Popup; }
    wxComboCtrl* GetComboBox() const { return m_ComboBox; }
    bxObjectFilter* GetFilter() const { return m_Filter; }

private:
    void OnText(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnRefresh(wxCommandEvent& event);
    void OnDropButton(wxCommandEvent& event);
    void OnComboBox(wxCommandEvent& event);
    void OnKeyDown(wxKeyEvent& event);

    // Shows the user's text with, when it was typed at the end, the current candidate's
    // rest as the suggestion.
    void Complete(const bxFilterEdit& edit);
    void ShowText(const wxString& prefix, const wxString& suggestion, long insertion);
    void SendChanged(wxObject* eventObject, int id);
    void RebuildRows();
    wxString TypedText() const;

    wxString m_ExtractMarker;
    int m_ExtractLength = -1;
    wxTimer m_Timer;
    wxString m_LastText;
    int m_Delay = 200;
    wxListViewComboPopup* m_Popup = nullptr;
    wxComboCtrl* m_ComboBox = nullptr;
    wxTextCtrl* m_Text = nullptr;
    wxButton* m_DropButton = nullptr;
    wxButton* m_RefreshButton = nullptr;
    wxWindow* m_Parent;
    wxString m_BaseFilter;
    bxObjectFilter* m_Filter;
    bxObjectWithPropertiesPool* m_Result = nullptr;
    bool m_AutoComplete;
    wxArrayString m_History;
    wxArrayString m_Completions;
    int m_TypedLength = 0;
    wxString m_Suggestion;
    int m_CandidateIndex = 0;
    int m_CandidateCount = 0;
    bool m_MarkModified = false;
    wxColour m_TextColour = *wxBLACK;
};
