/*
 * Stores a file path as the value of a string property, resolving relative paths against the
 * directory of an optional, non-owned base path when they are set and turning absolute paths back
 * into relative ones when saved to XML. The name-only switch overrides the base-path rule on
 * saving. Values taken from the grid are stored directly from the row's file name, without the
 * base-path rule.
 */
#include "PropertyGridBaseClasses/FileProperty.h"

#include "PropertyGridBaseClasses/PropertyGrid.h"

#include <wx/propgrid/props.h>

wxIMPLEMENT_DYNAMIC_CLASS(bxFileProperty, bxStringProperty);

bxFileProperty::bxFileProperty() = default;

bxFileProperty::bxFileProperty(bxObjectWithProperties* owner, const wxString& label, const wxString& name, int flags,
                               const wxString& path)
    : bxStringProperty(owner, label, name, flags, path)
{
    // With no base path the SetValue below stores the path unchanged, relative or not.
    m_BasePath = nullptr;
    SetValue(path);
}

wxString bxFileProperty::BaseDirectory() const
{
    // Callers check m_BasePath first; for a base "C:\docs\a.xml" the directory is "C:\docs".
    return wxFileName(*m_BasePath).GetPath(wxPATH_GET_VOLUME);
}

void bxFileProperty::SetValue(const wxString& path)
{
    if (path.empty())
    {
        // Cleared directly rather than through the string setter.
        m_Value.clear();
        return;
    }
    wxString value = path;
    wxFileName file(path);
    // Example: base "C:\docs\a.xml" and path "img\b.png" give "C:\docs\img\b.png"; if MakeAbsolute
    // fails the path is kept as given.
    if (m_BasePath && file.IsRelative() && file.MakeAbsolute(BaseDirectory()))
        value = file.GetFullPath();
    bxStringProperty::SetValue(value);
}

void bxFileProperty::SetValue(wxVariant value, int /*index*/)
{
    SetValue(value.IsNull() ? wxString() : value.GetString());
}

wxPGProperty* bxFileProperty::AddPropertyToPropertyGrid(bxPropertyGrid* grid)
{
    wxPGProperty* row = new wxFileProperty(m_Label, m_Name, m_Value);
    if (grid)
        grid->Append(row);
    return row;
}

void bxFileProperty::SaveToXml(wxXmlNode* element)
{
    wxString text = m_Value;
    if (m_SaveNameOnly && !m_Value.empty())
    {
        // Name-only wins over the base rule: "C:\docs\img\b.png" is saved as "b.png".
        text = wxFileName(m_Value).GetFullName();
    }
    else if (m_BasePath && !m_Value.empty())
    {
        // Only an absolute path is made relative: a relative one would first be made
        // absolute against the working directory, which means nothing to the reader.
        wxFileName file(m_Value);
        // Example: "C:\docs\img\b.png" against the base directory "C:\docs" is saved as
        // "img\b.png".
        if (file.IsAbsolute() && file.MakeRelativeTo(BaseDirectory()))
            text = file.GetFullPath();
    }
    AddXmlAttribute(element, text);
}

bool bxFileProperty::SetValueFromGrid(wxPGProperty* gridProperty, bxProperty* /*previous*/)
{
    if (!gridProperty)
        return false;
    // A file row gives its wxFileName directly; any other row's text is parsed as a path.
    if (const wxFileProperty* row = dynamic_cast<const wxFileProperty*>(gridProperty))
        m_FileName = row->GetFileName();
    else
        m_FileName = wxFileName(GetRowText(gridProperty));
    // Stored directly, so no base-path rule and no changed mark apply here.
    m_Value = m_FileName.GetFullPath();
    Cut();
    return false;
}
