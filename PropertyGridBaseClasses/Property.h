// The abstract base of every typed, named value of an object with properties, the
// list type that holds properties, and the locale-independent number helpers that
// every kind uses for its texts.
#pragma once

#include "Object/LeadingInteger.h"
#include "Object/Object.h"

#include <wx/arrstr.h>
#include <wx/list.h>
#include <wx/propgrid/property.h>
#include <wx/string.h>
#include <wx/variant.h>

#include <cstdint>

class wxXmlNode;
class bxObjectWithProperties;
class bxPropertyGrid;
class bxTlv;
class bxUndoController;

// Flag bits of bxProperty::m_Flags. No other bit has a meaning.
enum
{
    bxPROP_DISABLED = 0x0001,   // grid row read-only
    bxPROP_HIDDEN = 0x0002,     // grid row hidden
    bxPROP_PASSWORD = 0x0004,   // grid row masks its text
    bxPROP_UNIQUE = 0x0008,     // numeric kinds keep the value unique within their pool
    bxPROP_NO_XML = 0x0010,     // neither written to nor read from XML
    bxPROP_COLUMN = 0x0040,     // listed by the owner's column lists
    bxPROP_CONFIRM = 0x0100,    // the grid asks before changing the value
    bxPROP_NOTIFY = 0x0200,     // the grid calls the owner's OnPropertyChangedByName
    bxPROP_NO_UNDO = 0x0400,    // changes are never recorded for undo
    bxPROP_INCREMENT = 0x0800,  // multi-object grid edits give consecutive values
    bxPROP_NO_TLV = 0x1000,     // left out of the tag stream
};

// ---------------------------------------------------------------------------------
// Numbers as text, always in the C locale (decimal point, no grouping), whatever
// locale the user runs. Every kind formats and reads its numbers through these.

// "%d" / "%u" of the value.
wxString bxFormatInt(long long value);
wxString bxFormatUInt(unsigned long long value);
// "%.<decimals>f" of the value ("%f" is decimals = 6; negative gives 6, at most 100).
wxString bxFormatDouble(double value, int decimals);
// Reads the whole text (blanks around it allowed) as a floating-point number.
// Returns false, leaving *value untouched, when the text is not exactly one number.
bool bxParseDouble(const wxString& text, double* value);
// Integer reading of a variant: a text by the leading-integer rule, numbers and bools
// as themselves (doubles truncated), anything else (null included) 0.
long long bxVariantToInteger(const wxVariant& value);
// Floating-point reading of a variant: a text that is exactly one number gives it,
// any other text 0; numbers and bools as themselves; anything else 0.
double bxVariantToDouble(const wxVariant& value);
// A double narrowed to int toward zero, saturating at the int range; NaN gives 0 (a
// plain cast would be undefined for these).
int bxTruncateToInt(double value);

// ---------------------------------------------------------------------------------
// bxProperty: label, unique name, category, XML attribute name, owner, flags, the
// changed mark and the table of virtual operations through which the grid, the undo
// controller, XML persistence and the pools treat all kinds alike.
//
// The owner does not own its properties (they are members of the derived object);
// a property never owns its owner. Kinds register with wx RTTI under their own
// names with base bxObject; the base itself has no class record.
//
// Value contract of every kind: a setter that actually changes the stored value sets
// the changed mark; setting an equal value leaves it as it is. The grid setters
// (SetValueFromGrid), RestoreValue and Init store without touching the mark.
class bxProperty : public bxObject
{
public:
    explicit bxProperty(bxObjectWithProperties* owner = nullptr);
    // Asks the owner's undo controller (when there is one) to forget this property.
    ~bxProperty() override;

    bxProperty(const bxProperty&) = delete;

    // Base part of every kind's Init: label, owner, name (the label when `name` is
    // wxPG_LABEL), flags, then UpdateXmlName.
    void Init(bxObjectWithProperties* owner, const wxString& label, const wxString& name = wxPG_LABEL, int flags = 0);

    // ---- virtual operations, in table order ------------------------------------
    // 1. Creates this kind's grid row and appends it to `grid` when given. Returns the
    //    row (owned by the grid when appended, else by the caller); null in the base.
    virtual wxPGProperty* AddPropertyToPropertyGrid(bxPropertyGrid* grid);
    // 2. Adds one attribute named m_XmlName to `element`.
    virtual void SaveToXml(wxXmlNode* element) = 0;
    // 3. Finds the child element named m_Category of the object element (the object
    //    element itself when the category is empty) and reads the value from it.
    //    False, value unchanged, when no such child exists.
    virtual bool LoadFromXml(wxXmlNode* objectElement);
    // 4. Sets the value from the attribute m_XmlName of `element` (an absent attribute
    //    counts as an empty text). Returns whether the text was not empty.
    virtual bool LoadValueFromXml(wxXmlNode* element);
    // 5. Takes the grid row's value without touching the changed mark. `previous` is the
    //    same-named property of the object updated just before (may be null). Returns
    //    true when the row must be refreshed with the stored value.
    virtual bool SetValueFromGrid(wxPGProperty* gridProperty, bxProperty* previous) = 0;
    // 6-8. Undo copies: CloneValue returns a new heap copy of the value (owned by the
    //    caller, freed with DeleteValue; null when the kind has no value); RestoreValue
    //    puts such a copy back without touching the changed mark.
    virtual void* CloneValue();
    virtual void RestoreValue(const void* copy);
    virtual void DeleteValue(void* copy);
    // 9. Sets the value from a variant; only multi-value kinds consult `index`.
    virtual void SetValue(wxVariant value, int index) = 0;
    // 10. Sets the row to unspecified (null) when this value differs from the row's.
    virtual void MergeIntoGridProperty(wxPGProperty* gridProperty) = 0;
    // 11. The value as text; no kind consults the flags (callers pass 0).
    virtual wxString GetValueAsString(int argFlags) = 0;
    // 12. The value as display text; operation 11 with flags 0 unless a kind says else.
    virtual wxString GetValueAsString();
    // 13.
    virtual bool IsCategory();
    // 14. -1, 0 or 1 against another property (null counts as an empty or zero value);
    //     numeric kinds compare by value across kinds, with the same answer from either side.
    virtual int Compare(bxProperty* other) = 0;
    // 15. m_ConfirmText, or a composed question (label, stored value, row's value).
    virtual wxString GetChangeConfirmation(wxPGProperty* gridProperty);
    // 16. m_XmlName = m_Label with blanks made underscores and "(" ")" removed.
    //     The argument is ignored.
    virtual void UpdateXmlName(wxString label);
    // 17. Veto asked by the grid before a change; true = allowed.
    virtual bool CanChange(wxPGProperty* gridProperty, const wxVariant& newValue, int index);
    // 18, 19. Spare values; m_UserValue whatever the id.
    virtual int GetUserValue();
    virtual int GetUserValue(int id);
    // 20.
    virtual int GetValueAsInt();
    // 22. The value as a variant with an empty name.
    virtual wxVariant GetVariant() = 0;
    // 23. The grid's report of the row's expansion; the row name is not used here.
    virtual void SetExpanded(bool expanded, wxString rowName);
    // 24.
    virtual bool IsNumeric();
    // 25.
    virtual double GetValueAsDouble();
    // 26, 27. Ids for the multi-value kinds; HasId compares with m_Id.
    virtual bool HasSeveralIds();
    virtual bool HasId(int id);
    // 29. Called by the grid on a right click on the row; nothing here.
    virtual void OnRightClick(bxPropertyGrid* grid, wxString rowName);
    // 30-32. Tag stream. WriteToTlv writes the value as one item tagged m_Position;
    //    ReadFromTlv and EqualsTlv work on the reader's current item (see bxTlv).
    //    EqualsTlv answers true in the base.
    virtual void WriteToTlv(bxTlv& stream);
    virtual void ReadFromTlv(bxTlv& stream);
    virtual bool EqualsTlv(bxTlv& stream);
    // 33.
    virtual bool IsAtPosition(int position);
    // Whether `fullName` names one of the property's parts (FindProperty asks it); the
    // multi-value kinds override it, the base answers false.
    virtual bool HasChildName(const wxString& fullName);
    // Takes the value of `other` directly, without its value text, and returns true;
    // false when this kind has no such copy for `other` (the base), and CopyFrom then
    // passes the value as text. Kinds whose value text rounds (float, multi-value) copy
    // directly so that copying an object loses nothing.
    virtual bool CopyValuesFrom(bxProperty* other);
    // The value as this property's grid row holds it, for the grid to put into the row
    // after a change: GetVariant() unless the row shows the value otherwise (the
    // unsigned kind adds its offset).
    virtual wxVariant GetGridVariant();

    // ---- non-virtual ---------------------------------------------------------------
    const wxString& GetName() const { return m_Name; }
    void SetName(const wxString& name) { m_Name = name; }
    const wxString& GetLabel() const { return m_Label; }
    // Does not recompute the XML name.
    void SetLabel(const wxString& label) { m_Label = label; }
    const wxString& GetCategory() const { return m_Category; }
    void SetCategory(const wxString& category) { m_Category = category; }
    int GetFlags() const { return m_Flags; }
    void SetFlags(int flags) { m_Flags = flags; }
    int GetPosition() const { return m_Position; }
    void SetPosition(int position) { m_Position = position; }
    bxObjectWithProperties* GetOwner() const { return m_Owner; }
    int GetId() const { return m_Id; }
    bool IsMulti() const { return m_IsMulti; }
    bool IsChanged() const { return m_Changed; }
    void SetChanged(bool changed) { m_Changed = changed; }
    int GetEditIndex() const { return m_EditIndex; }
    void SetEditIndex(int index) { m_EditIndex = index; }
    const wxString& GetXmlName() const { return m_XmlName; }
    // Gives the property an XML name of its own instead of the one made from its label
    // (for files whose names must not follow a translated label).
    void SetXmlName(const wxString& name) { m_XmlName = name; }
    bool IsExpanded() const { return m_Expanded; }
    const wxString& GetConfirmText() const { return m_ConfirmText; }
    void SetConfirmText(const wxString& text) { m_ConfirmText = text; }
    int GetStep() const { return m_Step; }
    void SetStep(int step) { m_Step = step; }

    bool IsDisabled() const { return (m_Flags & bxPROP_DISABLED) != 0; }
    bool IsHidden() const { return (m_Flags & bxPROP_HIDDEN) != 0; }
    bool IsPassword() const { return (m_Flags & bxPROP_PASSWORD) != 0; }
    bool IsUnique() const { return (m_Flags & bxPROP_UNIQUE) != 0; }
    bool IsNoXml() const { return (m_Flags & bxPROP_NO_XML) != 0; }
    bool IsColumn() const { return (m_Flags & bxPROP_COLUMN) != 0; }
    bool IsConfirm() const { return (m_Flags & bxPROP_CONFIRM) != 0; }
    bool IsNotify() const { return (m_Flags & bxPROP_NOTIFY) != 0; }
    bool IsNoUndo() const { return (m_Flags & bxPROP_NO_UNDO) != 0; }
    bool IsIncrement() const { return (m_Flags & bxPROP_INCREMENT) != 0; }
    bool IsNoTlv() const { return (m_Flags & bxPROP_NO_TLV) != 0; }

    // An empty text gives m_XmlName; any other text with blanks made underscores and
    // every one of & ' " < > ( ) removed.
    wxString MakeXmlName(const wxString& text) const;
    // Cuts `text` at each `separator`, trimming blanks off every piece, until the
    // remainder is empty. "a, b ,c" gives a, b, c.
    static wxArrayString Split(const wxString& text, wxChar separator);
    // Number parser of the multi-value kinds: one number, or "a/b" meaning
    // a + b * m_EditIndex (m_EditIndex counts as 0 when unset). C locale. Returns false,
    // leaving *value untouched, when the text does not read that way.
    bool ParseNumber(const wxString& text, double* value) const;

    // A grid row's value as the grid renders it as text (flags 0); works for a row that
    // is not in a grid too. Empty for a null row or an unspecified value.
    static wxString GetRowText(wxPGProperty* row);

    // Text items of the tag stream: the reader's current item decoded as UTF-8 through
    // a zero-filled buffer of `bufferSize` bytes (so at most bufferSize-1 bytes), and
    // writing `text` under `tag` (fails, writing nothing, past 400 UTF-8 bytes).
    static wxString ReadTlvString(bxTlv& stream, size_t bufferSize = 512);
    static bool WriteTlvString(bxTlv& stream, int tag, const wxString& text);

protected:
    // Helpers for the kinds' SaveToXml / LoadValueFromXml.
    void AddXmlAttribute(wxXmlNode* element, const wxString& value) const;
    // What a kind's assignment copies besides the value: label, name and flags (not the
    // owner, category, position or XML name).
    void CopyIdentityFrom(const bxProperty& other)
    {
        m_Label = other.m_Label;
        m_Name = other.m_Name;
        m_Flags = other.m_Flags;
    }

    int m_Flags = 0;
    wxString m_Name;
    wxString m_Label;
    bxObjectWithProperties* m_Owner = nullptr;
    wxString m_Category;
    wxString m_XmlName;
    bool m_IsMulti = false;
    int m_EditIndex = -1;  // -1 = not set
    int m_Id = -1;
    int m_UserValue = 0;
    bool m_Changed = true;
    bool m_Expanded = false;
    wxString m_ConfirmText;
    int m_Step = 1;
    int m_Position = 0;
};

// Toolkit pointer list of properties. The owner's list never owns its properties.
WX_DECLARE_LIST(bxProperty, bxPropertyList);
