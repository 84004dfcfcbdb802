#include "PropertyGridBaseClasses/PropertyGrid.h"

#include "PropertyGridBaseClasses/ObjectWithProperties.h"
#include "PropertyGridBaseClasses/Property.h"
#include "PropertyGridBaseClasses/UndoController.h"

#include <wx/msgdlg.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {
constexpr int kTimerId = 6000;
constexpr int kTimerPeriodMs = 100;
}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(bxPropertyGrid, wxPropertyGrid);

// clang-format off
wxBEGIN_EVENT_TABLE(bxPropertyGrid, wxPropertyGrid)
    EVT_PG_CHANGED(wxID_ANY, bxPropertyGrid::OnPropertyGridChanged)
    EVT_PG_RIGHT_CLICK(wxID_ANY, bxPropertyGrid::OnPropertyGridRightClick)
    EVT_PG_ITEM_EXPANDED(wxID_ANY, bxPropertyGrid::OnPropertyGridExpanded)
    EVT_PG_ITEM_COLLAPSED(wxID_ANY, bxPropertyGrid::OnPropertyGridCollapsed)
    EVT_COMMAND(wxID_ANY, bxEVT_OBJECT_DESTROYED, bxPropertyGrid::OnObjectDestroyed)
    EVT_COMMAND(wxID_ANY, bxEVT_PROPERTY_CHANGED, bxPropertyGrid::OnPropertyChanged)
    EVT_TIMER(kTimerId, bxPropertyGrid::OnTimer)
wxEND_EVENT_TABLE()
// clang-format on

bxPropertyGrid::bxPropertyGrid() : m_Timer(this, kTimerId)
{
    Setup();
}

bxPropertyGrid::bxPropertyGrid(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                               const wxString& name)
    : m_Timer(this, kTimerId)
{
    Setup();
    Create(parent, id, pos, size, style, name);
}

bool bxPropertyGrid::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                            const wxString& name)
{
    if (!wxPropertyGrid::Create(parent, id, pos, size, style | wxFULL_REPAINT_ON_RESIZE, name))
        return false;
    Setup();
    SetExtraStyle(wxPG_EX_HELP_AS_TOOLTIPS);
    SetWindowStyle(wxPG_NO_INTERNAL_BORDER);
    m_Timer.Start(kTimerPeriodMs);
    return true;
}

void bxPropertyGrid::Setup()
{
    wxPGCell unspecified;
    unspecified.SetText("<..>");
    SetUnspecifiedValueAppearance(unspecified);
    // The toolkit's grid passes Tab on GTK to the next window beside it, whatever it is:
    // beside a label or a disabled button the keyboard stayed in the grid for good.
    // Tab goes into the selected row's editor first, then on to the next control.
    Unbind(wxEVT_CHAR_HOOK, &bxPropertyGrid::OnCharHook, this);
    Bind(wxEVT_CHAR_HOOK, &bxPropertyGrid::OnCharHook, this);
}

void bxPropertyGrid::OnCharHook(wxKeyEvent& event)
{
    // The toolkit's grid ignores the arrows while no row is selected: the keyboard could
    // not reach a row at all.
    const int code = event.GetKeyCode();
    if ((code == WXK_DOWN || code == WXK_UP) && !GetSelection() && !event.HasAnyModifiers())
    {
        wxPGVIterator rows = GetVIterator(wxPG_ITERATE_VISIBLE);
        if (!rows.AtEnd())
        {
            SelectProperty(rows.GetProperty(), false);
            return;
        }
    }
    if (code != WXK_TAB || event.ControlDown() || event.AltDown())
    {
        event.Skip();
        return;
    }
    const wxWindow* focus = wxWindow::FindFocus();
    const wxWindow* editor = GetEditorControl();
    bool inEditor = false;
    for (const wxWindow* w = focus; w && w != this; w = w->GetParent())
        inEditor = inEditor || w == editor;
    if (!event.ShiftDown() && editor && !inEditor)
    {
        event.Skip();  // into the editor
        return;
    }
    Navigate(event.ShiftDown() ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
}

bxPropertyGrid::~bxPropertyGrid()
{
    m_Timer.Stop();
    // Objects outlive the grid; left registered they would post to a dead handler.
    DropDestroyedObjects();
    for (const ShownObject& shown : m_Objects)
        shown.address->RemoveHandler(this);
    m_Objects.clear();
}

bxObjectWithProperties* bxPropertyGrid::First() const
{
    for (const ShownObject& shown : m_Objects)
        if (shown.alive)
            return shown.address;
    return nullptr;
}

size_t bxPropertyGrid::GetObjectCount() const
{
    size_t count = 0;
    for (const ShownObject& shown : m_Objects)
        if (shown.alive)
            ++count;
    return count;
}

bool bxPropertyGrid::IsShownObject(const bxObjectWithProperties* object) const
{
    for (const ShownObject& shown : m_Objects)
        if (shown.address == object && shown.alive)
            return true;
    return false;
}

// ---------------------------------------------------------------------------------
// Objects

void bxPropertyGrid::AddObject(bxObjectWithProperties* object)
{
    DropDestroyedObjects();
    if (!object || IsShownObject(object))
        return;
    object->AddHandler(this);
    m_Objects.push_back({object, wxWeakRef<bxObjectWithReference>(object)});
    m_Dirty = true;
}

bool bxPropertyGrid::RemoveObject(bxObjectWithProperties* object, bool unregister)
{
    // Compared as plain pointers: a destroyed object must not be touched.
    for (auto it = m_Objects.begin(); it != m_Objects.end(); ++it)
        if (it->address == object)
        {
            if (unregister && it->alive)
                object->RemoveHandler(this);
            m_Objects.erase(it);
            m_Dirty = true;
            return true;
        }
    if (unregister && object)
        object->RemoveHandler(this);
    return false;
}

void bxPropertyGrid::ClearObjects()
{
    Clear();
    m_LastChangedRow = nullptr;
    DropDestroyedObjects();
    for (const ShownObject& shown : m_Objects)
        shown.address->RemoveHandler(this);
    m_Objects.clear();
}

void bxPropertyGrid::GetObjects(bxObjectList& list) const
{
    for (const ShownObject& shown : m_Objects)
        if (shown.alive)
            list.Append(shown.address);
}

void bxPropertyGrid::GetObjects(std::vector<bxObjectWithProperties*>& list) const
{
    for (const ShownObject& shown : m_Objects)
        if (shown.alive)
            list.push_back(shown.address);
}

void bxPropertyGrid::DropDestroyedObjects()
{
    const size_t before = m_Objects.size();
    m_Objects.erase(
        std::remove_if(m_Objects.begin(), m_Objects.end(), [](const ShownObject& shown) { return !shown.alive; }),
        m_Objects.end());
    if (m_Objects.size() != before)
        m_Dirty = true;
}

// ---------------------------------------------------------------------------------
// Building rows

void bxPropertyGrid::ApplyFlags(wxPGProperty* row, bxProperty* property)
{
    if (property->IsDisabled())
        row->Enable(false);
    if (property->IsHidden())
        row->Hide(true, wxPG_RECURSE);
    if (property->IsPassword())
        row->SetAttribute(wxPG_STRING_PASSWORD, 1);
}

bxPropertyGrid::KeyboardIn bxPropertyGrid::FindKeyboard() const
{
    const wxWindow* editor = GetEditorControl();
    for (const wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
    {
        if (editor && w == editor)
            return KeyboardIn::Editor;
        if (w == this)
            return KeyboardIn::Grid;
    }
    return KeyboardIn::Elsewhere;
}

void bxPropertyGrid::BeginRebuild()
{
    m_WasShown = IsShown();
    m_EditableState = SaveEditableState(ScrollPosState);
    const wxPGProperty* selected = GetSelection();
    m_SelectedRow = selected ? selected->GetName() : wxString();
    m_KeyboardWas = FindKeyboard();
    // Hiding the window that has the keyboard leaves the keyboard nowhere, while the
    // toolkit still counts the grid as focused, so that setting the focus again did
    // nothing: with the keyboard in the grid it is only frozen.
    if (m_KeyboardWas == KeyboardIn::Elsewhere)
        Hide();
    else
        Freeze();
    Clear();
    m_LastChangedRow = nullptr;
}

void bxPropertyGrid::EndRebuild()
{
    RestoreEditableState(m_EditableState, AllStates);
    if (m_KeyboardWas == KeyboardIn::Elsewhere)
    {
        if (m_WasShown)
            Show();
    }
    else
    {
        Thaw();
    }
    const KeyboardIn keyboard = m_KeyboardWas;
    m_KeyboardWas = KeyboardIn::Elsewhere;
    wxPGProperty* row = m_SelectedRow.empty() ? nullptr : GetPropertyByName(m_SelectedRow);
    m_SelectedRow.clear();
    if (row && IsRowShown(row) && row->IsVisible() && SelectProperty(row, keyboard == KeyboardIn::Editor))
    {
        // The row has a new editor: owners that dress it up on selection hear of it.
        wxPropertyGridEvent selected(wxEVT_PG_SELECTED, GetId());
        selected.SetEventObject(this);
        selected.SetPropertyGrid(this);
        selected.SetProperty(row);
        GetEventHandler()->ProcessEvent(selected);
    }
    // The editor the keyboard was in is gone with the old rows.
    if (keyboard != KeyboardIn::Elsewhere && FindKeyboard() == KeyboardIn::Elsewhere)
        SetFocus();
}

void bxPropertyGrid::ShowObject(bxObjectWithProperties* object)
{
    BeginRebuild();
    if (object)
        for (bxProperty* property : *object->GetProperties())
        {
            wxPGProperty* row = property->AddPropertyToPropertyGrid(this);
            if (!row)
                continue;
            ApplyFlags(row, property);
            if (property->IsExpanded())
                Expand(row);
        }
    EndRebuild();
}

void bxPropertyGrid::BuildGrid()
{
    DropDestroyedObjects();
    BeginRebuild();
    bxObjectWithProperties* first = First();
    if (!first)
    {
        EndRebuild();
        return;
    }
    std::vector<bxObjectWithProperties*> objects;
    objects.reserve(m_Objects.size());
    GetObjects(objects);

    struct Row
    {
        wxPGProperty* row;
        bxProperty* property;
        std::vector<std::pair<wxPGProperty*, wxString>> parts;  // sub-rows of a value row
        bool missing;
    };
    std::vector<Row> rows;
    for (bxProperty* property : *first->GetProperties())
    {
        wxPGProperty* row = property->AddPropertyToPropertyGrid(this);
        if (!row)
            continue;
        ApplyFlags(row, property);
        Row entry{row, property, {}, false};
        // A category's children are the rows that follow it; a value row's children
        // are its parts, which the kinds merge one by one.
        if (!row->IsCategory())
            for (unsigned i = 0; i < row->GetChildCount(); ++i)
                entry.parts.emplace_back(row->Item(i), row->Item(i)->GetName());
        rows.push_back(std::move(entry));
    }
    // One object at a time, all its rows: the objects' properties stay in cache.
    // Once an object lacks a row's property, later objects are not merged into it.
    for (bxObjectWithProperties* object : objects)
        for (Row& entry : rows)
        {
            if (entry.missing)
                continue;
            bxProperty* same = object->FindProperty(entry.property->GetName());
            if (!same)
            {
                entry.missing = true;
                continue;
            }
            same->MergeIntoGridProperty(entry.row);
            for (const auto& part : entry.parts)
                if (bxProperty* owner = object->FindProperty(part.second))
                    owner->MergeIntoGridProperty(part.first);
        }
    // Categories are hidden only now: rows appended after a hidden category would
    // otherwise still show.
    for (Row& entry : rows)
        if (entry.missing)
        {
            if (entry.property->IsCategory())
                HideProperty(entry.row, true, wxPG_RECURSE);
            else
                DeleteProperty(entry.row);
        }
    EndRebuild();
}

void bxPropertyGrid::RefreshValues()
{
    DropDestroyedObjects();
    std::vector<bxObjectWithProperties*> objects;
    objects.reserve(m_Objects.size());
    GetObjects(objects);
    if (objects.empty())
        return;

    struct Row
    {
        wxPGProperty* row;
        wxString name;
        bxProperty* firstProperty;
        int firstFlags;
        bool differs;
    };
    std::vector<Row> rows;
    for (wxPropertyGridIterator it = GetIterator(wxPG_ITERATE_NORMAL | wxPG_IT_CHILDREN(wxPG_PROP_AGGREGATE));
         !it.AtEnd(); ++it)
    {
        wxPGProperty* row = *it;
        // Parts of a value row (multi-value kinds) have no value of their own to take:
        // their row is rebuilt instead (below).
        const wxPGProperty* parent = row->GetParent();
        if (parent && !parent->IsCategory() && !parent->IsRoot())
            continue;
        rows.push_back({row, row->GetName(), nullptr, 0, false});
    }

    // Object by object (their properties stay in cache), each row in turn; per row the
    // objects are still seen in order, the first one setting the reference.
    for (size_t k = 0; k < objects.size(); ++k)
    {
        bxObjectWithProperties* object = objects[k];
        const bool changed = object->IsPropertyChanged();
        for (Row& entry : rows)
        {
            wxPGProperty* row = entry.row;
            bxProperty* property = object->FindProperty(entry.name);
            if (k == 0)
            {
                entry.firstProperty = property;
                entry.firstFlags = property ? property->GetFlags() : 0;
            }
            else if (property && entry.firstProperty &&
                     (property->Compare(entry.firstProperty) != 0 || property->GetFlags() != entry.firstFlags))
            {
                entry.differs = true;
            }
            if (!property)
                continue;
            if (entry.differs)
            {
                // Once the objects disagree the row reads "<..>", whatever comes after.
                if (!row->IsValueUnspecified())
                    row->SetValueToUnspecified();
                if (changed)
                    property->SetChanged(false);
                continue;
            }
            if (!changed || !property->IsChanged())
                continue;
            wxVariant value = property->GetGridVariant();
            if (!value.IsNull())
            {
                row->SetValue(value);
                EnableProperty(row, !property->IsDisabled());
                if (row->HasFlag(wxPG_PROP_HIDDEN) != property->IsHidden())
                    HideProperty(row, property->IsHidden(), wxPG_RECURSE);
                RefreshProperty(row);
                if (row->GetChildCount() > 0)
                    m_Dirty = true;
            }
            property->SetChanged(false);
        }
    }
    for (bxObjectWithProperties* object : objects)
        object->SetPropertyChanged(false, nullptr);
}

void bxPropertyGrid::MergeObject(bxObjectWithProperties* object)
{
    if (!object)
        return;
    m_EditableState = SaveEditableState(ScrollPosState);
    // Deleting a row takes its children along, so rows are deleted by name afterwards.
    wxArrayString missing;
    for (wxPropertyGridIterator it = GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it)
    {
        wxPGProperty* row = *it;
        if (bxProperty* property = object->FindProperty(row->GetName()))
            property->MergeIntoGridProperty(row);
        else
            missing.Add(row->GetName());
    }
    for (const wxString& name : missing)
        if (wxPGProperty* row = GetPropertyByName(name))
        {
            if (row == m_LastChangedRow)
                m_LastChangedRow = nullptr;
            DeleteProperty(row);
        }
    RestoreEditableState(m_EditableState, ScrollPosState);
}

// ---------------------------------------------------------------------------------
// Events

void bxPropertyGrid::OnTimer(wxTimerEvent&)
{
    RunTimerStep();
}

void bxPropertyGrid::RunTimerStep()
{
    if (m_Busy)
        return;
    DropDestroyedObjects();
    if (m_Dirty)
    {
        m_Dirty = false;
        if (m_Objects.size() == 1)
            ShowObject(First());
        else
            BuildGrid();
        return;
    }
    // One flag per object: the idle tick reads no property.
    for (const ShownObject& shown : m_Objects)
    {
        bxObjectWithProperties* object = shown.address;
        if (object->IsPropertyChanged() && object->GetChangedBy() != this)
        {
            RefreshValues();  // clears every object's record
            break;
        }
    }
}

bool bxPropertyGrid::IsRowShown(wxPGProperty* row) const
{
    if (!row)
        return false;
    for (wxPropertyGridConstIterator it = GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it)
        if (*it == row)
            return true;
    return false;
}

void bxPropertyGrid::OnPropertyGridChanged(wxPropertyGridEvent& event)
{
    event.Skip();  // owners may watch the grid's changes too
    wxPGProperty* row = event.GetProperty();
    DropDestroyedObjects();
    if (m_Objects.empty() || !row)
        return;

    m_SavedViewStart = GetViewStart();
    m_LastChangedRow = row;
    bxUndoController* steps = OpenUndoStep();

    // A confirmation runs its own event loop, in which objects may go away: walk a copy
    // and check each object is still shown before touching it.
    std::vector<bxObjectWithProperties*> objects;
    GetObjects(objects);
    // Every object takes the value the user typed, even when an earlier object's
    // kind has replaced the row's text with its own stored value meanwhile.
    RowChange change(row);
    for (bxObjectWithProperties* object : objects)
    {
        if (!IsShownObject(object))
            continue;
        m_Busy = true;
        const ChangeOutcome outcome = ChangeObject(object, change);
        m_Busy = false;
        if (outcome == ChangeOutcome::Cancelled)
        {
            BuildGrid();
            if (steps)
                steps->DiscardNewestStep();
            return;
        }
    }
    // Several objects can end up with different values (a typed "a/b", auto-increment):
    // the row then must not keep showing the last object's value.
    if (change.position > 1)
        MergeObjectValues(row, objects);
}

bxUndoController* bxPropertyGrid::OpenUndoStep()
{
    bxUndoController* own = First()->GetUndoController();
    if (!own)
        return nullptr;
    bxUndoController* steps = m_UndoController ? m_UndoController : own;
    steps->NewUndoStep();
    return steps;
}

bxPropertyGrid::ChangeOutcome bxPropertyGrid::ChangeObject(bxObjectWithProperties* object, RowChange& change)
{
    bxProperty* property = object->FindProperty(change.name);
    if (!property)
        return ChangeOutcome::Done;
    if (property->IsConfirm() && !change.askNoMore)
    {
        if (!ConfirmChange(*property, change.row))
            return ChangeOutcome::Cancelled;
        change.askNoMore = true;
        if (!IsShownObject(object))
            return ChangeOutcome::Done;
        if (change.previousObject && !IsShownObject(change.previousObject))
            change.previous = nullptr;
    }
    StoreRowValue(object, *property, change);
    return ChangeOutcome::Done;
}

bool bxPropertyGrid::ConfirmChange(bxProperty& property, wxPGProperty* row)
{
    wxMessageDialog dialog(this, property.GetChangeConfirmation(row), _("Warning"),
                           wxOK | wxCANCEL | wxICON_EXCLAMATION);
    const int answer = dialog.ShowModal();
    DropDestroyedObjects();
    return answer == wxID_OK;
}

void bxPropertyGrid::StoreRowValue(bxObjectWithProperties* object, bxProperty& property, RowChange& change)
{
    wxPGProperty* row = change.row;
    if (bxUndoController* undo = object->GetUndoController())
        undo->RecordUndo(&property, property.CloneValue());
    property.SetEditIndex(change.position);
    if (change.rowReplaced)
        row->SetValue(change.typed);
    change.rowReplaced = property.SetValueFromGrid(row, change.previous);
    if (change.rowReplaced)
        row->SetValue(property.GetGridVariant());
    object->SetPropertyChanged(true, this);
    object->NotifyDirect(bxEVT_PROPERTY_CHANGED, this, property.GetId(), wxString());
    ++change.position;
    change.previous = &property;
    change.previousObject = object;
    if (property.IsNotify())
    {
        object->OnPropertyChangedByName(property.GetName());
        // The hook is the owner's code and may remove or destroy objects.
        DropDestroyedObjects();
        if (!IsShownObject(object))
            change.previous = nullptr;
    }
}

void bxPropertyGrid::MergeObjectValues(wxPGProperty* row, const std::vector<bxObjectWithProperties*>& objects)
{
    // A value row with parts (multi-value kinds) is merged part by part.
    std::vector<wxPGProperty*> parts{row};
    if (!row->IsCategory())
        for (unsigned i = 0; i < row->GetChildCount(); ++i)
            parts.push_back(row->Item(i));
    for (bxObjectWithProperties* object : objects)
        if (IsShownObject(object))
            for (wxPGProperty* part : parts)
                if (bxProperty* property = object->FindProperty(part->GetName()))
                    property->MergeIntoGridProperty(part);
}

void bxPropertyGrid::OnPropertyChanged(wxCommandEvent& event)
{
    if (event.GetClientData() == this)
    {
        // Our own change: keep the view where the user left it.
        Scroll(m_SavedViewStart);
        if (IsRowShown(m_LastChangedRow))
            SelectProperty(m_LastChangedRow, false);
        return;
    }
    if (event.GetString().empty())
        m_Dirty = true;
}

void bxPropertyGrid::OnObjectDestroyed(wxCommandEvent&)
{
    // The weak references know already which objects are gone.
    DropDestroyedObjects();
}

template <typename Action> void bxPropertyGrid::ForEachRowProperty(wxPropertyGridEvent& event, Action action)
{
    event.Skip();
    wxPGProperty* row = event.GetProperty();
    if (!row)
        return;
    DropDestroyedObjects();
    const wxString name = row->GetName();
    for (const ShownObject& shown : m_Objects)
        if (bxProperty* property = shown.address->FindProperty(name))
            action(property, name);
}

void bxPropertyGrid::OnPropertyGridExpanded(wxPropertyGridEvent& event)
{
    ForEachRowProperty(event, [](bxProperty* property, const wxString& name) { property->SetExpanded(true, name); });
}

void bxPropertyGrid::OnPropertyGridCollapsed(wxPropertyGridEvent& event)
{
    ForEachRowProperty(event, [](bxProperty* property, const wxString&) { property->SetExpanded(false, wxString()); });
}

void bxPropertyGrid::OnPropertyGridRightClick(wxPropertyGridEvent& event)
{
    ForEachRowProperty(event,
                       [this](bxProperty* property, const wxString& name) { property->OnRightClick(this, name); });
}
