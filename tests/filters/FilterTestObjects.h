// Small objects with properties for the filter and pool tests.
#pragma once

#include "PropertyGridBaseClasses/IntProperty.h"
#include "PropertyGridBaseClasses/ObjectWithProperties.h"
#include "PropertyGridBaseClasses/StringProperty.h"

#include <memory>
#include <vector>

// Text properties Name, Status, Level, Type, Info, Group and the numeric Count, all
// outside any category, so that their names equal their labels.
class FilterItem : public bxObjectWithProperties
{
public:
    explicit FilterItem(const wxString& name, const wxString& status = wxString(), const wxString& level = wxString(),
                        const wxString& type = wxString(), const wxString& info = wxString(),
                        const wxString& group = wxString(), int count = 0)
    {
        SetName(wxT("Item"));
        m_Name.Init(this, wxT("Name"), wxPG_LABEL, 0, name);
        m_Status.Init(this, wxT("Status"), wxPG_LABEL, 0, status);
        m_Level.Init(this, wxT("Level"), wxPG_LABEL, 0, level);
        m_Type.Init(this, wxT("Type"), wxPG_LABEL, 0, type);
        m_Info.Init(this, wxT("Info"), wxPG_LABEL, 0, info);
        m_Group.Init(this, wxT("Group"), wxPG_LABEL, 0, group);
        m_Count.Init(this, wxT("Count"), wxPG_LABEL, 0, count);
        for (bxProperty* property :
             std::initializer_list<bxProperty*>{&m_Name, &m_Status, &m_Level, &m_Type, &m_Info, &m_Group, &m_Count})
            AddProperty(property);
    }

    wxString Name() const { return m_Name.GetValue(); }

    bxStringProperty m_Name;
    bxStringProperty m_Status;
    bxStringProperty m_Level;
    bxStringProperty m_Type;
    bxStringProperty m_Info;
    bxStringProperty m_Group;
    bxIntProperty m_Count;
};

// An object with only a Name, for keys that other objects lack.
class NameOnlyItem : public bxObjectWithProperties
{
public:
    explicit NameOnlyItem(const wxString& name)
    {
        m_Name.Init(this, wxT("Name"), wxPG_LABEL, 0, name);
        AddProperty(&m_Name);
    }
    bxStringProperty m_Name;
};

// The names of the objects of a list, in order, joined with "|".
inline wxString NamesOf(const bxObjectWithPropertiesPool& list)
{
    wxString names;
    for (bxObjectWithProperties* object : list)
    {
        if (!names.empty())
            names += wxT("|");
        names += object->GetPropertyValue(wxT("Name"));
    }
    return names;
}
