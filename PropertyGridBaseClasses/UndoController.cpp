/*
 * Keeps two bounded histories of steps, each step a list of records that pair a property with an
 * opaque copy of its value. Undo and Redo share one replay routine. It moves the newest step of
 * one history into a fresh step of the other, saving each current value before restoring the
 * recorded one, so undo and redo swap values back and forth. Every copy is released through
 * ReleaseRecord, which chooses the DeleteValue of the kind noted when recording. The lists hold
 * raw pointers, so steps and records are freed by hand wherever a node is erased.
 */
#include "PropertyGridBaseClasses/UndoController.h"

#include "PropertyGridBaseClasses/ObjectWithProperties.h"
#include "PropertyGridBaseClasses/Property.h"

#include <wx/listimpl.cpp>

WX_DEFINE_LIST(bxUndoProperyList);
WX_DEFINE_LIST(bxUndoList);

bxUndoController::bxUndoController() : m_UndoList(new bxUndoList), m_RedoList(new bxUndoList)
{
}

bxUndoController::~bxUndoController()
{
    // ClearAll runs first so every step, record and copy is freed; deleting the lists afterwards
    // frees only the list objects.
    ClearAll();
    delete m_UndoList;
    delete m_RedoList;
}

void bxUndoController::NewStep(bxUndoList* list)
{
    // Insert puts the step at the front, so GetFirst is the newest step and GetLast the oldest.
    // With 30 steps present, a 31st pushes the oldest out through the loop.
    list->Insert(new bxUndoProperyList);
    while (list->GetCount() > kMaxSteps)
    {
        bxUndoList::compatibility_iterator oldest = list->GetLast();
        ReleaseStep(oldest->GetData());
        list->Erase(oldest);
    }
}

void bxUndoController::NewUndoStep()
{
    NewStep(m_UndoList);
}

void bxUndoController::NewRedoStep()
{
    NewStep(m_RedoList);
}

void bxUndoController::Record(bxUndoList* list, bxProperty* property, void* value)
{
    if (!value)
        return;
    if (list->IsEmpty() || property->IsNoUndo())
    {
        property->DeleteValue(value);
        return;
    }
    list->GetFirst()->GetData()->Append(
        new bxUndoRecord{property, value, property->GetOwner(), property->GetClassInfo()});
}

void bxUndoController::RecordUndo(bxProperty* property, void* value)
{
    Record(m_UndoList, property, value);
}

void bxUndoController::RecordRedo(bxProperty* property, void* value)
{
    Record(m_RedoList, property, value);
}

void bxUndoController::ReleaseRecord(bxUndoRecord* record)
{
    // A matching class means the property is still fully its recorded kind, so its own DeleteValue
    // applies.
    if (record->property->GetClassInfo() == record->kind)
    {
        record->property->DeleteValue(record->value);
    }
    else
    {
        // Called from the property's own destructor: its kind's part is gone already and
        // DeleteValue would reach the base, which frees nothing. A fresh, ownerless
        // property of the recorded kind frees the copy instead.
        wxObject* standIn = record->kind ? record->kind->CreateObject() : nullptr;
        if (bxProperty* kind = dynamic_cast<bxProperty*>(standIn))
            kind->DeleteValue(record->value);
        delete standIn;
    }
    delete record;
}

void bxUndoController::ReleaseStep(bxUndoProperyList* step)
{
    for (bxUndoRecord* record : *step)
        ReleaseRecord(record);
    delete step;
}

void bxUndoController::Replay(bxUndoList* from, bxUndoList* to, bool notifyId)
{
    if (from->IsEmpty())
        return;
    bxUndoList::compatibility_iterator newest = from->GetFirst();
    bxUndoProperyList* step = newest->GetData();
    // The destination step is opened before any record is replayed, so all current values below
    // land in that one step; a full destination loses its oldest step here.
    NewStep(to);
    for (bxUndoRecord* record : *step)
    {
        bxProperty* property = record->property;
        // The current value is saved before restoring, so the other history receives the value
        // about to be overwritten. A no-undo property has this copy freed by Record but is still
        // restored.
        Record(to, property, property->CloneValue());
        property->RestoreValue(record->value);
        // Properties without an owner are restored without any notification.
        if (bxObjectWithProperties* owner = property->GetOwner())
            owner->Notify(bxEVT_PROPERTY_CHANGED, nullptr, notifyId ? property->GetId() : -1, wxString());
    }
    // The step is unlinked before it is released, and the copies just restored are freed with it,
    // so RestoreValue must copy from its argument rather than keep the pointer.
    from->Erase(newest);
    ReleaseStep(step);
}

void bxUndoController::Undo()
{
    Replay(m_UndoList, m_RedoList, true);
}

void bxUndoController::Redo()
{
    Replay(m_RedoList, m_UndoList, false);
}

void bxUndoController::DiscardNewestStep(bxUndoList* list)
{
    if (!list)
        list = m_UndoList;
    if (list->IsEmpty())
        return;
    bxUndoList::compatibility_iterator newest = list->GetFirst();
    ReleaseStep(newest->GetData());
    list->Erase(newest);
}

void bxUndoController::DiscardOldestStep(bxUndoList* list)
{
    if (!list)
        list = m_UndoList;
    if (list->IsEmpty())
        return;
    bxUndoList::compatibility_iterator oldest = list->GetLast();
    ReleaseStep(oldest->GetData());
    list->Erase(oldest);
}

void bxUndoController::ClearAll()
{
    while (!m_UndoList->IsEmpty())
        DiscardOldestStep(m_UndoList);
    while (!m_RedoList->IsEmpty())
        DiscardOldestStep(m_RedoList);
}

template <typename Match> void bxUndoController::RemoveRecords(Match match)
{
    for (bxUndoList* list : {m_UndoList, m_RedoList})
        for (bxUndoProperyList* step : *list)
        {
            bxUndoProperyList::compatibility_iterator node = step->GetFirst();
            // The next node is taken before the current one may be erased, since Erase frees the
            // node and its GetNext could no longer be read.
            while (node)
            {
                bxUndoProperyList::compatibility_iterator next = node->GetNext();
                bxUndoRecord* record = node->GetData();
                if (match(record))
                {
                    // The node is unlinked before ReleaseRecord deletes the record, so the step
                    // never points at a freed record.
                    step->Erase(node);
                    ReleaseRecord(record);
                }
                node = next;
            }
        }
}

void bxUndoController::RemoveObject(bxObjectWithProperties* owner)
{
    // The owner noted in the record is compared, so this works while the owner and its
    // properties are being destroyed.
    RemoveRecords([owner](const bxUndoRecord* record) { return record->owner == owner; });
}

void bxUndoController::RemoveProperty(bxProperty* property)
{
    // Only this property's records go; records of other properties with the same owner stay.
    RemoveRecords([property](const bxUndoRecord* record) { return record->property == property; });
}
