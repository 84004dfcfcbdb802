// A text property whose value is a file path: edited with a file row in the grid and
// written to XML as is, as the file name only, or relative to a base path; relative
// paths are made absolute against the same base when they are set.
#pragma once

#include "PropertyGridBaseClasses/StringProperty.h"

#include <wx/filename.h>

class bxFileProperty : public bxStringProperty
{
public:
    // Empty label, empty path.
    bxFileProperty();
    // A string property with these arguments, then the value set to `path` (through
    // the path rule of SetValue) with no base path.
    bxFileProperty(bxObjectWithProperties* owner, const wxString& label, const wxString& name = wxPG_LABEL,
                   int flags = 0, const wxString& path = wxEmptyString);

    // XML keeps only the file name and extension. Off by default.
    void SetSaveNameOnly(bool nameOnly) { m_SaveNameOnly = nameOnly; }
    bool GetSaveNameOnly() const { return m_SaveNameOnly; }
    // Path of a file (typically the document being saved or loaded) that relative paths
    // refer to: its directory, with volume, is the base. Not owned: the string must
    // outlive the property or be cleared (null) first. Null by default.
    void SetBasePath(const wxString* basePath) { m_BasePath = basePath; }
    const wxString* GetBasePath() const { return m_BasePath; }
    // The file name last taken from the grid.
    const wxFileName& GetFileName() const { return m_FileName; }

    // Typed setter with the path rule of SetValue(variant).
    void SetValue(const wxString& path);
    using bxStringProperty::GetValueAsString;

    // A wxFileProperty row holding the path.
    wxPGProperty* AddPropertyToPropertyGrid(bxPropertyGrid* grid) override;
    // Attribute m_XmlName: the file name only (name-only set, path not empty); else the
    // path relative to the base directory (base set, path absolute and not empty; kept
    // as it is when it cannot be made relative, such as on another volume); else the
    // path as stored.
    void SaveToXml(wxXmlNode* element) override;
    // Takes the row's file name into m_FileName and its full native path as the value
    // (no changed mark); false.
    bool SetValueFromGrid(wxPGProperty* gridProperty, bxProperty* previous) override;
    // An empty text empties the value (no changed mark). Otherwise a relative path is
    // made absolute against the base directory when a base path is set; the native
    // full path is stored, with the changed mark when it differs.
    void SetValue(wxVariant value, int index) override;

protected:
    wxString BaseDirectory() const;

    bool m_SaveNameOnly = false;
    wxFileName m_FileName;
    const wxString* m_BasePath = nullptr;

private:
    wxDECLARE_DYNAMIC_CLASS(bxFileProperty);
};
