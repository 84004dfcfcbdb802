// Bounded undo and redo histories of property values.
#pragma once

#include <wx/list.h>
#include <wx/object.h>

class bxProperty;
class bxObjectWithProperties;

// One recorded value: `value` is an opaque copy made by `property->CloneValue()`.
// The record owns the copy and frees it only through the DeleteValue of the property's
// kind; it owns neither the property nor its owner. Owner and kind are noted when the
// record is made, so a record can be dropped while its property is being destroyed
// (when the property no longer answers as its own kind).
struct bxUndoRecord
{
    bxProperty* property;
    void* value;
    bxObjectWithProperties* owner;
    const wxClassInfo* kind;
};

// The records of one step (one user action), in recording order. A step may be empty.
WX_DECLARE_LIST(bxUndoRecord, bxUndoProperyList);
// Steps, newest first.
WX_DECLARE_LIST(bxUndoProperyList, bxUndoList);

// Keeps at most kMaxSteps steps in each history. Caller's order for one action:
// NewUndoStep(), then RecordUndo(p, p->CloneValue()) for every property about to
// change, then change the values. Undo/Redo restore a step and post
// bxEVT_PROPERTY_CHANGED (no client data, empty text) to each record's owner.
//
// Records must not outlive their properties: a property or object that is destroyed is
// forgotten first (RemoveProperty / RemoveObject), which the property and object
// destructors do for their owner's controller. So objects must be detached from (or
// destroyed before) a controller that goes away. A record dropped from a property's
// own destructor is freed by a fresh, ownerless property of the recorded kind (created
// through its class information), so every kind's DeleteValue must work on any instance.
class bxUndoController : public wxObject
{
public:
    static constexpr size_t kMaxSteps = 30;

    bxUndoController();
    // Releases every copy (ClearAll).
    ~bxUndoController() override;

    bxUndoController(const bxUndoController&) = delete;
    bxUndoController& operator=(const bxUndoController&) = delete;

    // Puts a new, empty step in front of the history, dropping (and releasing) the
    // oldest steps beyond kMaxSteps.
    void NewUndoStep();
    void NewRedoStep();

    // Appends (property, value) to the newest step. A null value is ignored. With no
    // step to append to, or for a property carrying bxPROP_NO_UNDO, the copy is freed at
    // once through property->DeleteValue(value). Takes ownership of `value` either way.
    void RecordUndo(bxProperty* property, void* value);
    void RecordRedo(bxProperty* property, void* value);

    // Replays the newest undo (redo) step in recording order: the current value goes to
    // a new redo (undo) step, the recorded one is restored, the owner is notified once
    // per record. The replayed step is then released. Nothing happens on an empty history.
    void Undo();
    void Redo();

    // Releases the newest / oldest step of `list` (null = the undo history). Nothing
    // happens when it is empty.
    void DiscardNewestStep(bxUndoList* list = nullptr);
    void DiscardOldestStep(bxUndoList* list = nullptr);
    // Releases every step of both histories, oldest first, undo history first.
    void ClearAll();

    // Removes (releasing their copies) every record of the owner's properties / of one
    // property from both histories. Steps left empty stay.
    void RemoveObject(bxObjectWithProperties* owner);
    void RemoveProperty(bxProperty* property);

    bool CanUndo() const { return !m_UndoList->IsEmpty(); }
    bool CanRedo() const { return !m_RedoList->IsEmpty(); }
    bxUndoList* GetUndoList() const { return m_UndoList; }
    bxUndoList* GetRedoList() const { return m_RedoList; }

private:
    static void NewStep(bxUndoList* list);
    static void Record(bxUndoList* list, bxProperty* property, void* value);
    static void ReleaseStep(bxUndoProperyList* step);
    static void ReleaseRecord(bxUndoRecord* record);
    // Replays the newest step of `from`, recording into a fresh step of `to`. The
    // notification carries the property's id (undo) or -1 (redo).
    static void Replay(bxUndoList* from, bxUndoList* to, bool notifyId);
    template <typename Match> void RemoveRecords(Match match);

    bxUndoList* m_UndoList;
    bxUndoList* m_RedoList;
};
