// Properties that hold a fixed, ordered set of named numeric sub-values (a position
// with X, Y and Z, say): the abstract bxMultiProperty and its two kinds,
// bxMultiFloatProperty (single precision) and bxMultiIntProperty (32-bit signed).
//
// Grid rows: one parent row (a text row showing the summary "X: 1.50 Y: 2.00 ") with
// one child row per sub-value. Every child row is named by its sub-value label alone,
// so its full grid name is m_Name + "." + label, which HasChildName (and through it
// bxObjectWithProperties::FindProperty) recognises; an edit of the parent row finds
// the child rows to refresh by their position under it.
//
// Texts are always in the C locale.
#pragma once

#include "PropertyGridBaseClasses/Property.h"

#include <wx/dynarray.h>

#include <vector>

class bxMultiProperty : public bxProperty
{
public:
    // Sets m_IsMulti.
    explicit bxMultiProperty(bxObjectWithProperties* owner = nullptr);

    // Number of sub-values (labels).
    int GetChildrenCount() const { return static_cast<int>(m_ChildLabels.GetCount()); }
    // The label of sub-value `index`; empty outside the range.
    wxString GetChildLabel(int index) const;
    // Appends a label. The kinds' constructors and Init use it; adding labels later
    // gives them no sub-value (the value array keeps its size).
    void AddChildLabel(const wxString& label);
    // Name of the XML element that carries the sub-values (the label at construction).
    const wxString& GetElementName() const { return m_ElementName; }

    // Sub-value `index` as a number; 0 outside the range.
    virtual double GetChildNumber(int index) const = 0;
    // The parent row's text: per sub-value label + ": " + value + " ", concatenated.
    wxString GetSummary() const;
    // Applies a parent-row text to the sub-values without a changed mark: token j (cut
    // at ",", trimmed) sets sub-value j; "*" keeps it; a/b means a + b * edit index;
    // unreadable tokens keep their sub-value; extra tokens are ignored. Returns the
    // indices of the sub-values that were set, in order.
    std::vector<int> ApplyParentText(const wxString& text);

    // ---- operations of the base table ------------------------------------------------
    // Parent row (wxStringProperty, value = GetSummary()) appended to `grid` when
    // given, with one wxStringProperty child per sub-value (name = label, text as in
    // the summary). Returns the parent row (owned by the grid when appended, else by
    // the caller, children included).
    wxPGProperty* AddPropertyToPropertyGrid(bxPropertyGrid* grid) override;
    // Adds to `element` one child element (m_ElementName made a valid XML name) with one
    // attribute per sub-value (label made an XML name, value "%f" / "%d").
    void SaveToXml(wxXmlNode* element) override;
    // Reads that child element of `element` (found by name): each present attribute
    // goes through SetValue(text, index); absent ones leave the sub-value. Returns
    // false when the element is missing or a present attribute is empty.
    bool LoadValueFromXml(wxXmlNode* element) override;
    // A parent-row edit ("5, *, 7/2": per token one sub-value; "*" keeps it; a/b means
    // a + b * edit index; extra tokens ignored; unreadable tokens keep the sub-value)
    // refreshes the child rows' texts by position. A child-row edit sets the sub-value
    // at the row's position and refreshes the parent row's summary. Neither touches
    // the changed mark. Always false: the grid leaves the row's text alone.
    bool SetValueFromGrid(wxPGProperty* gridProperty, bxProperty* previous) override;
    // Shows the current sub-values in this property's rows: given the parent row or one
    // of its child rows, the parent gets the summary and every child its text. For
    // refreshing rows after outside changes; GetVariant (the value string) suits
    // neither row.
    void UpdateGridRows(wxPGProperty* row) const;
    // Sets sub-value `index` from the variant's number (a text that is not exactly one
    // number gives 0; the int kind truncates); changed mark when it differs. An index
    // outside the range asserts and changes nothing.
    void SetValue(wxVariant value, int index) override;
    // Multi-object editing: a parent row is left alone; a child row whose number
    // differs from this object's sub-value (float kind: by more than 1e-5) is made
    // unspecified together with its parent row.
    void MergeIntoGridProperty(wxPGProperty* gridProperty) override;
    // Per sub-value label + "=" + value + "," ("X=1.500000,Y=2.000000," / "X=1,Y=2,").
    wxString GetValueAsString(int argFlags) override;
    wxString GetValueAsString() override;
    // Always 0: multi values have no order.
    int Compare(bxProperty* other) override;
    // id 0: m_UserValue; else the value paired with `id` by SetChildIds/AddChildId, or
    // 0 when the id is unknown.
    using bxProperty::GetUserValue;
    int GetUserValue(int id) override;
    // A text variant of GetValueAsString(0), empty name.
    wxVariant GetVariant() override;
    bool HasSeveralIds() override;
    bool HasId(int id) override;
    // One nested item under m_Position holding sub-value i under tag i + 1 (float: text
    // "%f"; int: integer). Reading works on the reader's current item: tags outside
    // 1..count are skipped, unreadable float texts too; values go through the typed
    // setters (changed mark). EqualsTlv is false on a tag outside 1..count or a
    // differing value.
    void WriteToTlv(bxTlv& stream) override;
    void ReadFromTlv(bxTlv& stream) override;
    bool EqualsTlv(bxTlv& stream) override;

    // ---- operations of the multi-value kinds -----------------------------------------
    // Whether `fullName` is m_Name + "." + one of the labels (exact, case-sensitive).
    bool HasChildName(const wxString& fullName) override;
    // GetValueAsString(0); the index is not used.
    virtual wxString GetChildValueAsString(int index);
    // Takes the sub-values of another multi-value property position by position (as
    // many as both have) through the typed setters; false for any other property.
    bool CopyValuesFrom(bxProperty* other) override;
    virtual wxArrayString GetChildLabels();
    // The labels themselves. Changing their number does not resize the sub-values.
    virtual wxArrayString& GetChildLabelArray();
    // Replace / extend the additional ids and their paired values (same positions).
    // SetChildIds keeps the two arrays the same length (extra entries of the longer one
    // are dropped; see the implementation).
    virtual void SetChildIds(const wxArrayInt& ids, const wxArrayInt& values);
    virtual void AddChildId(int id, int value);

protected:
    // Sub-values the value array really has: the labels' count unless labels were
    // added after construction.
    virtual int GetValueCount() const = 0;
    int UsableCount() const;
    // Summary and child-row text of a sub-value's number ("%.2f" / "%d").
    virtual wxString FormatShortNumber(double value) const = 0;
    // Value string and XML text of a sub-value's number ("%f" / "%d").
    virtual wxString FormatFullNumber(double value) const = 0;
    wxString FormatShortValue(int index) const { return FormatShortNumber(GetChildNumber(index)); }
    wxString FormatFullValue(int index) const { return FormatFullNumber(GetChildNumber(index)); }
    // Stores a number read from the grid without a changed mark (narrowed / truncated).
    virtual void StoreFromGrid(int index, double value) = 0;
    // Through the typed setter (changed mark, index assertion).
    virtual void SetChildNumber(int index, double value) = 0;
    // Multi-object merge: whether the sub-value differs from the row's number.
    virtual bool DiffersFrom(int index, double value) const = 0;
    virtual bool WriteTlvPart(bxTlv& nested, int tag, int index) const = 0;
    virtual void ReadTlvPart(const bxTlv& item, int index) = 0;
    // False when the item's value differs from the sub-value (unreadable: true).
    virtual bool EqualsTlvPart(const bxTlv& item, int index) const = 0;

    // Runs the base Init and stores the element name and labels (the kinds' Init).
    void InitLabels(bxObjectWithProperties* owner, const wxString& label, const wxString& name,
                    const wxArrayString& childLabels, int flags);
    // Sets the exact-number attribute of a child row and its text.
    void SetChildRowValue(wxPGProperty* child, int index) const;

    wxArrayInt m_ChildIdValues;
    wxArrayInt m_ChildIds;
    wxArrayString m_ChildLabels;
    wxString m_ElementName;
};

class bxMultiFloatProperty : public bxMultiProperty
{
public:
    bxMultiFloatProperty();
    // Label = name = element name; one sub-value 0 per child label, in order.
    bxMultiFloatProperty(bxObjectWithProperties* owner, const wxString& label, const wxArrayString& childLabels,
                         int flags = 0);
    // May be called again: drops the sub-values and labels (not the ids), then sets
    // them up afresh, all 0.
    void Init(bxObjectWithProperties* owner, const wxString& label, const wxArrayString& childLabels, int flags = 0);

    // Index outside 0..GetChildrenCount()-1: debug assertion, GetValue gives 0 and
    // SetValue does nothing. SetValue sets the changed mark when the value differs.
    float GetValue(int index) const;
    void SetValue(float value, int index);
    using bxMultiProperty::SetValue;

    double GetChildNumber(int index) const override;
    void* CloneValue() override;
    void RestoreValue(const void* copy) override;
    void DeleteValue(void* copy) override;

protected:
    int GetValueCount() const override { return static_cast<int>(m_Values.size()); }
    wxString FormatShortNumber(double value) const override;
    wxString FormatFullNumber(double value) const override;
    void StoreFromGrid(int index, double value) override;
    void SetChildNumber(int index, double value) override;
    bool DiffersFrom(int index, double value) const override;
    bool WriteTlvPart(bxTlv& nested, int tag, int index) const override;
    void ReadTlvPart(const bxTlv& item, int index) override;
    bool EqualsTlvPart(const bxTlv& item, int index) const override;

    std::vector<float> m_Values;

private:
    wxDECLARE_DYNAMIC_CLASS(bxMultiFloatProperty);
};

class bxMultiIntProperty : public bxMultiProperty
{
public:
    bxMultiIntProperty();
    bxMultiIntProperty(bxObjectWithProperties* owner, const wxString& label, const wxArrayString& childLabels,
                       int flags = 0);
    // As bxMultiFloatProperty::Init; also records the count in m_Count.
    void Init(bxObjectWithProperties* owner, const wxString& label, const wxArrayString& childLabels, int flags = 0);

    // As for the float kind.
    int GetValue(int index) const;
    void SetValue(int value, int index);
    using bxMultiProperty::SetValue;

    double GetChildNumber(int index) const override;
    void* CloneValue() override;
    void RestoreValue(const void* copy) override;
    void DeleteValue(void* copy) override;

protected:
    int GetValueCount() const override { return static_cast<int>(m_Values.size()); }
    wxString FormatShortNumber(double value) const override;
    wxString FormatFullNumber(double value) const override;
    void StoreFromGrid(int index, double value) override;
    void SetChildNumber(int index, double value) override;
    bool DiffersFrom(int index, double value) const override;
    bool WriteTlvPart(bxTlv& nested, int tag, int index) const override;
    void ReadTlvPart(const bxTlv& item, int index) override;
    bool EqualsTlvPart(const bxTlv& item, int index) const override;

    std::vector<int> m_Values;
    int m_Count = 0;

private:
    wxDECLARE_DYNAMIC_CLASS(bxMultiIntProperty);
};
