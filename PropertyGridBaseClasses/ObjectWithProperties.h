// Model objects that keep an ordered list of properties, group them into categories,
// copy and compare them, and persist them as XML and as a tag stream.
#pragma once

#include "Object/ObjectWithReference.h"
#include "PropertyGridBaseClasses/Property.h"

#include <wx/arrstr.h>
#include <wx/event.h>
#include <wx/list.h>

class wxListItem;
class wxPGChoices;
class wxXmlNode;
class bxObjectWithProperties;
class bxTlv;
class bxUndoController;

// Non-owning toolkit list of objects with properties: pool members and filter results.
WX_DECLARE_LIST(bxObjectWithProperties, bxObjectWithPropertiesPool);

// Posted by the grid after it changed a property: client data = the grid, integer =
// the property's m_Id. Notify records it in m_ChangedBy / m_PropertyChanged.
wxDECLARE_EVENT(bxEVT_PROPERTY_CHANGED, wxCommandEvent);
// Posted by SetModified(true / false, notify = true): client data null, integer 0.
wxDECLARE_EVENT(bxEVT_OBJECT_MODIFIED, wxCommandEvent);
wxDECLARE_EVENT(bxEVT_OBJECT_CLEAN, wxCommandEvent);
// Registered beside the others; nothing posts it.
wxDECLARE_EVENT(bxEVT_OBJECT_SPARE, wxCommandEvent);

// An owner (typically a window) told when an object's modified state changes.
class bxObjectWithPropertiesOwner
{
public:
    virtual ~bxObjectWithPropertiesOwner() = default;
    virtual void OnObjectModified(bxObjectWithProperties* object) = 0;
    // `clean` is always true.
    virtual void OnObjectClean(bxObjectWithProperties* object, bool clean) = 0;
};

class bxObjectWithProperties : public bxObjectWithReference
{
public:
    explicit bxObjectWithProperties(bxObjectWithPropertiesOwner* owner = nullptr);
    // Lets the undo controller forget this object, deletes the property list (not the
    // properties), then the base posts bxEVT_OBJECT_DESTROYED.
    ~bxObjectWithProperties() override;

    // Records bxEVT_PROPERTY_CHANGED (m_ChangedBy = client data, m_PropertyChanged =
    // true) before posting like the base.
    void Notify(wxEventType type, void* clientData, int value, wxString text) override;

    // ---- virtual operations, in table order ------------------------------------------
    // 1. For each own property, the same-named property of `other` gives its value as
    //    text (multi-value properties copy their parts), then its flags.
    virtual void CopyFrom(bxObjectWithProperties* other);
    // 2. A new, empty plain object without owner; the caller owns it.
    virtual bxObjectWithProperties* CreateNew();
    // 3. Writes the object element (named m_TypeName, prepended to `parent`'s children)
    //    with one child element per category, attributes in list order.
    virtual void SaveToXml(wxXmlNode* parent);
    // 4. Hook for derived classes, called with the object element; nothing here.
    virtual void SaveExtraToXml(wxXmlNode* objectElement);
    // 5. Reads every property (not categories, not bxPROP_NO_XML) from the child element
    //    named after its category; missing elements leave values unchanged, missing
    //    attributes count as empty texts. Never fails loudly.
    virtual void LoadFromXml(wxXmlNode* objectElement);
    // 6. Hook; nothing here.
    virtual void LoadExtraFromXml(wxXmlNode* objectElement);
    // 7. Display text (GetValueAsString()) of the property named by `path` up to its first
    //    "."; empty when there is none.
    virtual wxString GetPropertyValue(const wxString& path);
    // 8. item text = GetPropertyValue(column).
    virtual void FillListItem(const wxString& column, wxListItem& item);
    // 9. Stores the state when it changes, calls OnModified, posts bxEVT_OBJECT_MODIFIED
    //    or bxEVT_OBJECT_CLEAN when `notify`, and tells the owner.
    virtual void SetModified(bool modified, bool notify = true);
    // 13. Called by the enumeration kinds before they use their choices, so a derived
    //    class can refill them; nothing here.
    virtual void UpdateChoices(bxProperty* property, wxPGChoices& choices);
    // 14. Called by the grid after it changed a property carrying bxPROP_NOTIFY.
    virtual void OnPropertyChangedByName(const wxString& name);
    // 18. GetPropertyValue of the column's property name; empty outside the list.
    virtual wxString GetColumnValue(int column);
    // 26. Called by SetModified with the new state; nothing here.
    virtual void OnModified(bool modified);

    // ---- non-virtual ------------------------------------------------------------------
    // m_TypeName = name with blanks made underscores.
    void SetName(const wxString& name);
    const wxString& GetTypeName() const { return m_TypeName; }

    // Adds a property (not taking ownership): a category opens a new group (its name
    // stays, the current category becomes its label with blanks made underscores); any
    // other property is renamed current category + label. Sets category and position,
    // drops an earlier property of the same resulting name from the list, appends.
    void AddProperty(bxProperty* property);
    // The first property whose name equals `name` (or a multi-value property that has a
    // part of that name); null when none.
    bxProperty* FindProperty(const wxString& name) const;
    // Without a list: the object's own list. With one: empties it, appends every
    // property in order and returns it.
    bxPropertyList* GetProperties(bxPropertyList* list = nullptr) const;
    // Like GetPropertyValue but through GetValueAsString(0).
    wxString GetPropertyText(const wxString& path) const;

    // Labels / names of the bxPROP_COLUMN properties, in order; built on first use.
    wxArrayString GetColumnLabels();
    wxArrayString GetColumnNames();

    bool IsModified() const { return m_Modified; }
    bool IsPropertyChanged() const { return m_PropertyChanged; }
    void* GetChangedBy() const { return m_ChangedBy; }
    void SetPropertyChanged(bool changed, void* changedBy)
    {
        m_PropertyChanged = changed;
        m_ChangedBy = changedBy;
    }
    bxUndoController* GetUndoController() const { return m_UndoController; }
    void SetUndoController(bxUndoController* controller) { m_UndoController = controller; }
    bxObjectWithPropertiesOwner* GetOwner() const { return m_Owner; }

    // Clears every property's changed mark; returns whether any was set.
    bool ResetChanged();

    // Tag stream of the whole set: one nested block per category (tag = its position)
    // holding one item per property (tag = its position). Mode 0 writes every property,
    // mode 2 only those in `list`, mode 1 writes each category as the integer 0 and no
    // properties. Properties before the first category and bxPROP_NO_TLV ones are never
    // written. Returns the finished length; -1 when any item, nested ones included, or the
    // terminator did not fit.
    int WriteToTlv(bxTlv& stream, int mode = 0, bxPropertyList* list = nullptr);
    // Appends to `differing` every property whose stream item differs from its value;
    // returns whether anything differs.
    bool EqualsTlv(bxTlv& stream, bxPropertyList& differing);
    // Sets every property that has an item in the stream.
    void ReadFromTlv(bxTlv& stream);

protected:
    bxPropertyList* m_Properties;
    wxString m_CurrentCategory;
    wxString m_TypeName;
    bool m_Modified = false;
    bool m_PropertyChanged = false;
    void* m_ChangedBy = nullptr;
    bxObjectWithPropertiesOwner* m_Owner = nullptr;
    bxUndoController* m_UndoController = nullptr;
    wxArrayString m_ColumnLabels;
    wxArrayString m_ColumnNames;
    int m_CategoryCount = 0;
    int m_PropertyCount = 0;

private:
    wxDECLARE_DYNAMIC_CLASS(bxObjectWithProperties);
};
