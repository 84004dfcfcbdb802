// The property grid that shows and edits one or many objects with properties at once.
#pragma once

#include "Object/ObjectWithReference.h"

#include <wx/propgrid/propgrid.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <vector>

class bxObjectWithProperties;
class bxProperty;
class bxUndoController;

// Rows come from the first shown object: each of its properties appends its own row
// (bxProperty::AddPropertyToPropertyGrid). A row whose value differs between the shown
// objects reads "<..>"; a user's edit of a row goes to the same-named property of every
// shown object, in order, after confirmation where a property asks for it, recorded
// for undo and announced with bxEVT_PROPERTY_CHANGED (client data = this grid).
//
// The grid does not own the objects. It registers itself as their event handler and
// hears of outside changes and of their destruction that way; adding and removing
// objects, and outside changes, only mark the grid, and a 100 ms timer rebuilds the
// rows or refreshes the values afterwards. Each tick also reads every shown object's
// changed mark, so code that only sets the mark is seen too; a tick with nothing marked
// does nothing else. Destroyed objects are noticed through weak references at once.
class bxPropertyGrid : public wxPropertyGrid
{
public:
    // Not created; call Create() to make the window (which starts the timer).
    bxPropertyGrid();
    bxPropertyGrid(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = wxPG_DEFAULT_STYLE,
                   const wxString& name = wxASCII_STR(wxPropertyGridNameStr));
    // Unregisters from every shown object that is still alive.
    ~bxPropertyGrid() override;

    // Creates the window (style plus wxFULL_REPAINT_ON_RESIZE, then the window style is
    // set to wxPG_NO_INTERNAL_BORDER alone) and starts the 100 ms timer.
    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxPG_DEFAULT_STYLE,
                const wxString& name = wxASCII_STR(wxPropertyGridNameStr));

    // Shows `object` too (ignored when shown already); rows follow at the next tick.
    virtual void AddObject(bxObjectWithProperties* object);
    // Stops showing `object`; with `unregister` the grid also leaves its handler list
    // (pass false only for an object that is already destroyed). False when it was not shown.
    virtual bool RemoveObject(bxObjectWithProperties* object, bool unregister = true);
    // Removes every row and every object; the grid leaves the objects' handler lists.
    void ClearObjects();
    // Appends the shown objects, in order, to `list`.
    void GetObjects(bxObjectList& list) const;
    void GetObjects(std::vector<bxObjectWithProperties*>& list) const;
    size_t GetObjectCount() const;

    // Rebuilds the rows for one object (rows expanded as its properties last reported).
    void ShowObject(bxObjectWithProperties* object);
    // Rebuilds the rows for all shown objects: rows of the first object, merged with the
    // others; a category missing in some object is hidden, another row is left out.
    void BuildGrid();
    // Brings row values up to date after changes made outside this grid, then clears
    // the objects' outside-change records.
    void RefreshValues();
    // Merges one more object into the existing rows (rows it lacks are deleted).
    void MergeObject(bxObjectWithProperties* object);

    // Controller on which a user edit begins its undo step (and discards it on Cancel).
    // Records go to each object's own controller, so normally both are the same.
    // Without one, the first shown object's controller is used. Not owned.
    void SetUndoController(bxUndoController* controller) { m_UndoController = controller; }
    bxUndoController* GetUndoController() const { return m_UndoController; }

    // True while rows are due to be rebuilt at the next tick.
    bool IsDirty() const { return m_Dirty; }

    // What each tick of the 100 ms timer does: rebuilds the rows when marked, else
    // refreshes values changed outside this grid; nothing while a change is being
    // applied or when nothing is marked. Tests call it instead of waiting for the timer.
    void RunTimerStep();

protected:
    void OnTimer(wxTimerEvent& event);
    void OnPropertyGridChanged(wxPropertyGridEvent& event);
    void OnPropertyGridExpanded(wxPropertyGridEvent& event);
    void OnPropertyGridCollapsed(wxPropertyGridEvent& event);
    void OnPropertyGridRightClick(wxPropertyGridEvent& event);
    void OnPropertyChanged(wxCommandEvent& event);
    void OnObjectDestroyed(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);

private:
    void Setup();
    bxObjectWithProperties* First() const;
    // Forgets destroyed objects, so that no walk over the objects touches a dead one.
    void DropDestroyedObjects();
    bool IsShownObject(const bxObjectWithProperties* object) const;
    // Skips the event, then calls action(property, rowName) for the property named
    // after the event's row in each object that has one. Nothing without a row.
    template <typename Action> void ForEachRowProperty(wxPropertyGridEvent& event, Action action);
    // Row flags of a property: disabled, hidden, password.
    void ApplyFlags(wxPGProperty* row, bxProperty* property);
    bool IsRowShown(wxPGProperty* row) const;

    // One change typed into a row, carried from object to object.
    struct RowChange
    {
        explicit RowChange(wxPGProperty* changed) : row(changed), name(changed->GetName()), typed(changed->GetValue())
        {
        }
        wxPGProperty* row;
        wxString name;
        wxVariant typed;  // what the user typed, before an object's kind replaced the text
        bool rowReplaced = false;
        int position = 0;  // objects changed so far
        bxProperty* previous = nullptr;
        bxObjectWithProperties* previousObject = nullptr;
        bool askNoMore = false;  // the user confirmed once for all objects
    };
    enum class ChangeOutcome
    {
        Done,
        Cancelled
    };
    // A new undo step in the controller that records this change; null when the objects keep none.
    bxUndoController* OpenUndoStep();
    // Gives one object the row's value, asking first where its property wants it;
    // Cancelled when the user declined.
    ChangeOutcome ChangeObject(bxObjectWithProperties* object, RowChange& change);
    // Asks the user to confirm the property's change; true for OK. Objects may go away meanwhile.
    bool ConfirmChange(bxProperty& property, wxPGProperty* row);
    void StoreRowValue(bxObjectWithProperties* object, bxProperty& property, RowChange& change);
    // Shows what the objects hold together once several took the value (they may differ).
    void MergeObjectValues(wxPGProperty* row, const std::vector<bxObjectWithProperties*>& objects);

    // A rebuild keeps the selected row (by name) and the keyboard: a user editing in the
    // grid when an outside change (an undo, say) rebuilds it stays on the same row.
    void BeginRebuild();
    void EndRebuild();
    // Where the keyboard was when a rebuild began.
    enum class KeyboardIn
    {
        Elsewhere,
        Grid,
        Editor,
    };
    KeyboardIn FindKeyboard() const;

    struct ShownObject
    {
        bxObjectWithProperties* address;         // compared only; may be dead
        wxWeakRef<bxObjectWithReference> alive;  // null once it is destroyed
    };
    std::vector<ShownObject> m_Objects;
    bxUndoController* m_UndoController = nullptr;
    bool m_Dirty = true;
    bool m_Busy = false;
    wxPoint m_SavedViewStart;
    wxPGProperty* m_LastChangedRow = nullptr;
    wxTimer m_Timer;
    wxString m_EditableState;
    bool m_WasShown = true;
    KeyboardIn m_KeyboardWas = KeyboardIn::Elsewhere;
    wxString m_SelectedRow;  // name of the row selected when a rebuild began

    wxDECLARE_DYNAMIC_CLASS(bxPropertyGrid);
    wxDECLARE_EVENT_TABLE();
};
