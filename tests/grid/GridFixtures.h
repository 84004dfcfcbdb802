// Objects with properties for the undo controller and property grid tests.
#pragma once

#include "PropertyGridBaseClasses/BoolProperty.h"
#include "PropertyGridBaseClasses/CategoryProperty.h"
#include "PropertyGridBaseClasses/IntProperty.h"
#include "PropertyGridBaseClasses/ObjectWithProperties.h"
#include "PropertyGridBaseClasses/PropertyGrid.h"
#include "PropertyGridBaseClasses/StringProperty.h"

#include <wx/event.h>
#include <wx/propgrid/props.h>

#include <vector>

// An integer whose undo copies are counted, so tests can see them released. It has
// class information of its own, as every kind must, so that a copy dropped while the
// property is being destroyed is still freed (and counted) by its own kind.
class CountedInt : public bxIntProperty
{
    wxDECLARE_DYNAMIC_CLASS(CountedInt);

public:
    static int& Live()
    {
        static int live = 0;
        return live;
    }
    void* CloneValue() override
    {
        ++Live();
        return bxIntProperty::CloneValue();
    }
    void DeleteValue(void* copy) override
    {
        if (copy)
            --Live();
        bxIntProperty::DeleteValue(copy);
    }
};

// An integer edited as text, so a typed "a/b" gives the k-th object a + b * k.
class StepInt : public bxIntProperty
{
public:
    wxPGProperty* AddPropertyToPropertyGrid(bxPropertyGrid* grid) override
    {
        auto* row = new wxStringProperty(m_Label, m_Name, GetValueAsString(0));
        if (grid)
            grid->Append(row);
        return row;
    }
    bool SetValueFromGrid(wxPGProperty* row, bxProperty*) override
    {
        double value = 0;
        if (ParseNumber(row->GetValueAsString(0), &value))
            m_Value = static_cast<int>(value);
        return true;
    }
    wxVariant GetGridVariant() override { return wxVariant(GetValueAsString(0)); }
    void MergeIntoGridProperty(wxPGProperty* row) override
    {
        if (row->IsValueUnspecified() || row->GetValueAsString(0) != GetValueAsString(0))
            row->SetValueToUnspecified();
    }
};

// General: Name, Level, Amount; Extra: Flag.
class Thing : public bxObjectWithProperties
{
public:
    bxCategoryProperty general;
    bxStringProperty name;
    CountedInt level;
    StepInt amount;
    bxCategoryProperty extra;
    bxBoolProperty flag;

    explicit Thing(int levelValue = 0, int levelFlags = 0)
    {
        SetName("Thing");
        general.Init(this, "General");
        AddProperty(&general);
        name.Init(this, "Name", wxPG_LABEL, 0, "thing");
        AddProperty(&name);
        level.Init(this, "Level", wxPG_LABEL, levelFlags, levelValue);
        AddProperty(&level);
        amount.Init(this, "Amount", wxPG_LABEL, 0, 0);
        AddProperty(&amount);
        extra.Init(this, "Extra");
        AddProperty(&extra);
        flag.Init(this, "Flag", wxPG_LABEL, 0, false);
        AddProperty(&flag);
    }
};

// Has the General category, but neither Level nor the Extra category.
class Partial : public bxObjectWithProperties
{
public:
    bxCategoryProperty general;
    bxStringProperty name;
    StepInt amount;

    Partial()
    {
        general.Init(this, "General");
        AddProperty(&general);
        name.Init(this, "Name", wxPG_LABEL, 0, "partial");
        AddProperty(&name);
        amount.Init(this, "Amount", wxPG_LABEL, 0, 0);
        AddProperty(&amount);
    }
};

// Records the property-changed notifications it receives.
class ChangeRecorder : public wxEvtHandler
{
public:
    struct Seen
    {
        wxObject* object;
        void* clientData;
        int value;
        wxString text;
    };
    std::vector<Seen> seen;

    ChangeRecorder() { Bind(bxEVT_PROPERTY_CHANGED, &ChangeRecorder::OnChanged, this); }

private:
    void OnChanged(wxCommandEvent& e)
    {
        seen.push_back({e.GetEventObject(), e.GetClientData(), e.GetInt(), e.GetString()});
    }
};
