// Shared pieces of the value-kind tests: an object holding one property of each kind,
// a frame with a property grid, XML round trips through real text, and a German
// locale for the C-locale checks.
#pragma once

#include "PropertyGridBaseClasses/CategoryProperty.h"
#include "PropertyGridBaseClasses/ColorProperty.h"
#include "PropertyGridBaseClasses/FileProperty.h"
#include "PropertyGridBaseClasses/FloatProperty.h"
#include "PropertyGridBaseClasses/MultiProperty.h"
#include "PropertyGridBaseClasses/ObjectWithProperties.h"
#include "PropertyGridBaseClasses/PropertyGrid.h"
#include "tests/support/GermanLocale.h"
#include "tests/support/GuiTest.h"

#include <wx/frame.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <memory>
#include <string>
#include <vector>

inline std::string S(const wxString& text)
{
    return text.ToStdString(wxConvUTF8);
}

inline wxArrayString Labels(std::initializer_list<const char*> labels)
{
    wxArrayString result;
    for (const char* label : labels)
        result.Add(wxString::FromUTF8(label));
    return result;
}

// Both multi kinds behind the base class, so that tables can cover them together.
inline std::unique_ptr<bxMultiProperty> MakeMulti(bool isFloat, const wxString& label, const wxArrayString& labels)
{
    if (isFloat)
        return std::make_unique<bxMultiFloatProperty>(nullptr, label, labels);
    return std::make_unique<bxMultiIntProperty>(nullptr, label, labels);
}

inline void SetNumbers(bxMultiProperty& property, const std::vector<double>& values)
{
    for (size_t i = 0; i < values.size(); ++i)
        property.SetValue(wxVariant(values[i]), static_cast<int>(i));
}

inline std::vector<double> Numbers(const bxMultiProperty& property)
{
    std::vector<double> values;
    for (int i = 0; i < property.GetChildrenCount(); ++i)
        values.push_back(property.GetChildNumber(i));
    return values;
}

// One category "Geometry" with two multi-value properties (so each must find its own
// XML element), a float, a colour and a file path; a second category "Look" holding
// a multi-value property whose label has a blank.
class dxShapeObject : public bxObjectWithProperties
{
public:
    dxShapeObject()
        : m_Geometry(this, "Geometry"), m_Position(this, "Position", Labels({"X", "Y", "Z"})),
          m_Size(this, "Size", Labels({"Width", "Height"})), m_Scale(this, "Scale", wxPG_LABEL, 0, 1.0f),
          m_Look(this, "Look"), m_Colour(this, "Colour", wxPG_LABEL, 0, wxColour(10, 20, 30)),
          m_Texture(this, "Texture"), m_Offset(this, "Tool Offset", Labels({"Left Edge", "Top"}))
    {
        SetName("Shape");
        AddProperty(&m_Geometry);
        AddProperty(&m_Position);
        AddProperty(&m_Size);
        AddProperty(&m_Scale);
        AddProperty(&m_Look);
        AddProperty(&m_Colour);
        AddProperty(&m_Texture);
        AddProperty(&m_Offset);
    }

    bxCategoryProperty m_Geometry;
    bxMultiFloatProperty m_Position;
    bxMultiIntProperty m_Size;
    bxFloatProperty m_Scale;
    bxCategoryProperty m_Look;
    bxColorProperty m_Colour;
    bxFileProperty m_Texture;
    bxMultiIntProperty m_Offset;
};

// Writes the object under a root element, serialises the document to text and parses
// that text again, so that anything not valid as XML shows up. Returns the reparsed
// object element (owned by `document`), or null when the text does not parse.
inline wxXmlNode* XmlRoundTrip(bxObjectWithProperties& object, wxXmlDocument& document, wxString* text = nullptr)
{
    wxXmlDocument out;
    out.SetRoot(new wxXmlNode(wxXML_ELEMENT_NODE, "Root"));
    object.SaveToXml(out.GetRoot());
    wxStringOutputStream sink;
    out.Save(sink, wxXML_NO_INDENTATION);
    if (text)
        *text = sink.GetString();
    wxStringInputStream source(sink.GetString());
    if (!document.Load(source) || !document.GetRoot())
        return nullptr;
    return document.GetRoot()->GetChildren();
}

// A frame with a property grid built through the default constructor, so the grid's
// polling timer never runs and never rebuilds rows under a test.
class dxGridFrame
{
public:
    dxGridFrame()
    {
        m_Frame = new wxFrame(nullptr, wxID_ANY, "kinds");
        m_Grid = new bxPropertyGrid();
        m_Grid->Create(m_Frame, wxID_ANY, wxDefaultPosition, wxSize(400, 300));
    }
    ~dxGridFrame() { m_Frame->Destroy(); }
    dxGridFrame(const dxGridFrame&) = delete;
    dxGridFrame& operator=(const dxGridFrame&) = delete;

    bxPropertyGrid* Grid() const { return m_Grid; }

private:
    wxFrame* m_Frame;
    bxPropertyGrid* m_Grid;
};
