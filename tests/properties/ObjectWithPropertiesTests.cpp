// Objects with properties: categories and names, XML persistence against a fixture,
// modified notifications, copying, column lists and the set-level tag stream.
#include "PropertyGridBaseClasses/IntProperty.h"
#include "PropertyGridBaseClasses/PropertyGrid.h"
#include "PropertyGridBaseClasses/Tlv.h"
#include "tests/properties/DeviceLikeObject.h"
#include "tests/support/GuiTest.h"

#include <gtest/gtest.h>

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/mstream.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <vector>

namespace {

// Data lives under $KOBLI_TEST_DATA/properties, or under "tests/properties" relative to the
// working directory when the variable is unset; e.g. "device_like.xml" becomes
// tests/properties/device_like.xml with native separators.
wxString FixturePath(const wxString& name)
{
    wxString root;
    if (!wxGetEnv("KOBLI_TEST_DATA", &root))
        root = "tests";
    return wxFileName(root + "/properties", name).GetFullPath();
}

// The bytes of a file, exactly.
std::string ReadBytes(const wxString& path)
{
    // The file is opened in binary mode so that no newline translation alters the bytes compared
    // against the saved output. A file that cannot be opened yields an empty string, which the
    // caller turns into a failed assertion.
    wxFFile file(path, "rb");
    std::string bytes;
    if (file.IsOpened())
    {
        bytes.resize(static_cast<size_t>(file.Length()));
        file.Read(bytes.data(), bytes.size());
    }
    return bytes;
}

// A document whose root already has one child; the object is saved into the root.
std::string SaveUnderRoot(bxObjectWithProperties& object)
{
    wxXmlDocument doc;
    // The root already holds an "Existing" child, so the result also shows where SaveToXml places
    // its element among siblings; the fixture test expects the object element first.
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "Root");
    doc.SetRoot(root);
    root->AddChild(new wxXmlNode(wxXML_ELEMENT_NODE, "Existing"));
    object.SaveToXml(root);
    wxMemoryOutputStream out;
    // The document is saved with an indent step of 2, and the fixture must match this formatting
    // byte for byte.
    doc.Save(out, 2);
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

// The object element of a document parsed from text (owned by `doc`).
wxXmlNode* ObjectElement(wxXmlDocument& doc, const std::string& xml)
{
    // Returns null when parsing fails or there is no root. Otherwise it returns the first root
    // child named "Kobli" and skips any siblings around it.
    wxMemoryInputStream in(xml.data(), xml.size());
    if (!doc.Load(in) || !doc.GetRoot())
        return nullptr;
    for (wxXmlNode* child = doc.GetRoot()->GetChildren(); child; child = child->GetNext())
        if (child->GetName() == "Kobli")
            return child;
    return nullptr;
}

// Collects GetValueAsString(0) of every listed property, categories included, in list order, so
// comparing two results compares the whole object position by position.
std::vector<wxString> Values(bxObjectWithProperties& object)
{
    std::vector<wxString> values;
    for (bxProperty* p : *object.GetProperties())
        values.push_back(p->GetValueAsString(0));
    return values;
}

std::vector<wxString> Names(const bxPropertyList& list)
{
    std::vector<wxString> names;
    for (bxProperty* p : list)
        names.push_back(p->GetName());
    return names;
}

// Records a copy of every modified, clean and property-changed event it receives. The events
// arrive through the event queue, so tests pump it with dxWaitUntil or dxRunEventsFor before
// reading `seen`.
class Recorder : public wxEvtHandler
{
public:
    std::vector<wxCommandEvent> seen;
    Recorder()
    {
        for (wxEventType t : {bxEVT_OBJECT_MODIFIED, bxEVT_OBJECT_CLEAN, bxEVT_PROPERTY_CHANGED})
            Bind(wxEventTypeTag<wxCommandEvent>(t), [this](wxCommandEvent& e) { seen.push_back(e); });
    }
};

}  // namespace

TEST(ObjectWithProperties, CategoriesNameAndNumberTheirProperties)
{
    dxDeviceLikeObject device;
    // A category is named by its label. A property after it is named by the category's XML name
    // plus its own label, so "Port 1" prefixes "Port_1" and "Generic" prefixes itself.
    const std::vector<wxString> expected = {
        "Generic",
        "GenericName",
        "GenericIP Address",
        "GenericSubnet Mask",
        "GenericDHCP Server Enabled",
        "GenericRemote Enabled",
        "GenericLED Address",
        "Port 1",
        "Port_1Mode",
        "Port_1Universe ID",
        "Port_1Universe Type",
        "Port 2",
        "Port_2Mode",
        "Port_2Universe ID",
        "Port_2Universe Type",
    };
    EXPECT_EQ(Names(*device.GetProperties()), expected);
    EXPECT_EQ(device.m_Port1UniverseId.GetCategory(), "Port_1");
    // Positions count from 1 within a category (Mode is 1, Universe ID is 2), while categories are
    // counted among categories, which makes Port 2 the third.
    EXPECT_EQ(device.m_Port1UniverseId.GetPosition(), 2);
    EXPECT_EQ(device.m_Port1Category.GetCategory(), "Port_1") << "a category belongs to itself";
    EXPECT_EQ(device.m_Port2Category.GetPosition(), 3);
    EXPECT_EQ(device.m_IpAddress.GetPosition(), 2);
    EXPECT_EQ(device.FindProperty("Port_2Universe Type"), &device.m_Port2UniverseType);
    // Lookup goes by full name only, so the bare label matches nothing.
    EXPECT_EQ(device.FindProperty("Universe Type"), nullptr);

    // Properties before any category keep their label as name; an equal name replaces.
    bxObjectWithProperties object;
    // `again` repeats the label "Loose"; with no category before them, these properties are named
    // by their labels alone.
    bxStringProperty loose(&object, "Loose"), second(&object, "Second"), again(&object, "Loose");
    object.AddProperty(&loose);
    object.AddProperty(&second);
    EXPECT_EQ(loose.GetName(), "Loose");
    EXPECT_EQ(loose.GetCategory(), "");
    EXPECT_EQ(second.GetPosition(), 2);
    // Adding a property whose name is already taken removes the earlier one and appends the new
    // one at the end, giving Second before Loose.
    object.AddProperty(&again);
    EXPECT_EQ(Names(*object.GetProperties()), (std::vector<wxString>{"Second", "Loose"}));
    EXPECT_EQ(object.FindProperty("Loose"), &again);

    bxPropertyList copy;
    // The list passed in is refilled: its prior entry does not survive, and the same pointer comes
    // back.
    copy.Append(&loose);
    EXPECT_EQ(object.GetProperties(&copy), &copy);
    EXPECT_EQ(Names(copy), (std::vector<wxString>{"Second", "Loose"}));
}

TEST(ObjectWithProperties, SavesTheFixtureByteForByteAndLoadsItBack)
{
    dxDeviceLikeObject saved;
    // The default seed 7 is the one whose saved output matches the fixture byte for byte.
    saved.FillDistinct();
    const std::string fixture = ReadBytes(FixturePath("device_like.xml"));
    ASSERT_FALSE(fixture.empty()) << FixturePath("device_like.xml").ToStdString();
    EXPECT_EQ(SaveUnderRoot(saved), fixture);

    dxDeviceLikeObject loaded;
    wxXmlDocument doc;
    wxXmlNode* element = ObjectElement(doc, fixture);
    ASSERT_TRUE(element);
    EXPECT_EQ(doc.GetRoot()->GetChildren(), element) << "the object element comes first";
    loaded.LoadFromXml(element);
    EXPECT_EQ(Values(loaded), Values(saved));
    EXPECT_FALSE(loaded.IsModified()) << "reading does not mark the object";
}

TEST(ObjectWithProperties, LoadingToleratesMissingElementsAndAttributes)
{
    dxDeviceLikeObject loaded;
    // Seed 3 first sets every value away from its default, so the checks can tell values reset by
    // loading from values left alone.
    loaded.FillDistinct(3);
    // Generic lacks three attributes and carries an unknown one, Port_1 is missing entirely, and
    // Port_2 appears twice with the type only in the second copy.
    const std::string xml = "<Root><Kobli>"
                            "<Generic Name=\"Loaded\" IP_Address=\"1.2.3.4\" Unknown=\"x\"/>"
                            "<Port_2 Mode=\"True\" Universe_ID=\"5\"/>"
                            "<Port_2 Universe_Type=\"1\"/>"
                            "</Kobli></Root>";
    wxXmlDocument doc;
    wxXmlNode* element = ObjectElement(doc, xml);
    ASSERT_TRUE(element);
    loaded.LoadFromXml(element);
    EXPECT_EQ(loaded.m_DeviceName.GetValue(), "Loaded");
    EXPECT_EQ(loaded.m_IpAddress.GetValue(), "1.2.3.4");
    EXPECT_EQ(loaded.m_SubnetMask.GetValue(), "") << "missing attribute: an empty text";
    // A missing bool attribute reads as false and a missing number as 0, overriding the seed's
    // values.
    EXPECT_FALSE(loaded.m_DhcpServerEnabled.GetValue());
    EXPECT_EQ(loaded.m_LedAddress.GetValue(), 0u);
    // No Port_1 element: its values stay.
    EXPECT_TRUE(loaded.m_Port1Mode.GetValue());
    EXPECT_EQ(loaded.m_Port1UniverseId.GetValue(), 9u);
    EXPECT_EQ(loaded.m_Port1UniverseType.GetValue(), 1);
    // Only the first Port_2 element counts.
    EXPECT_TRUE(loaded.m_Port2Mode.GetValue());
    EXPECT_EQ(loaded.m_Port2UniverseId.GetValue(), 5u);
    // The type comes from the first Port_2 element, which lacks it, so it falls to 0 although the
    // second element gives 1.
    EXPECT_EQ(loaded.m_Port2UniverseType.GetValue(), 0);

    loaded.LoadFromXml(nullptr);  // nothing to read, nothing happens
}

TEST(ObjectWithProperties, LoosePropertiesAreWrittenButNotReadBack)
{
    bxObjectWithProperties object;
    // The space in the object name becomes an underscore in the element name.
    object.SetName("Some Thing");
    EXPECT_EQ(object.GetTypeName(), "Some_Thing");
    bxStringProperty loose(&object, "Loose", wxPG_LABEL, 0, "value");
    bxCategoryProperty category(&object, "Cat (A)");
    bxStringProperty inner(&object, "Inner", wxPG_LABEL, 0, "x");
    // bxPROP_NO_XML keeps this property out of the saved element entirely.
    bxStringProperty hidden(&object, "Hidden", wxPG_LABEL, bxPROP_NO_XML, "secret");
    for (bxProperty* p : std::initializer_list<bxProperty*>{&loose, &category, &inner, &hidden})
        object.AddProperty(p);

    wxXmlNode parent(wxXML_ELEMENT_NODE, "P");
    object.SaveToXml(&parent);
    wxXmlNode* element = parent.GetChildren();
    ASSERT_TRUE(element);
    EXPECT_EQ(element->GetName(), "Some_Thing");
    // A property added before any category is written as an attribute of the object element
    // itself.
    EXPECT_EQ(element->GetAttribute("Loose"), "value");
    ASSERT_TRUE(element->GetChildren());
    // The category opens the second run, so its element is named by its XML name.
    EXPECT_EQ(element->GetChildren()->GetName(), "Cat_A");
    EXPECT_EQ(element->GetChildren()->GetAttribute("Inner"), "x");
    EXPECT_FALSE(element->GetChildren()->HasAttribute("Hidden"));

    loose.SetValue("changed");
    // Loading skips attributes of the object element, so the loose property keeps the value set
    // just before.
    object.LoadFromXml(element);
    EXPECT_EQ(loose.GetValue(), "changed");
}

TEST(ObjectWithProperties, ModifiedStateAndNotifications)
{
    struct Counting : bxObjectWithProperties
    {
        std::vector<bool> calls;
        void OnModified(bool modified) override { calls.push_back(modified); }
    };
    struct Owner : bxObjectWithPropertiesOwner
    {
        int modified = 0, clean = 0;
        void OnObjectModified(bxObjectWithProperties*) override { ++modified; }
        void OnObjectClean(bxObjectWithProperties*, bool) override { ++clean; }
    };
    Recorder recorder;
    Counting object;
    object.AddHandler(&recorder);
    // The second identical call is not a state change and posts no second event. The wait gives
    // the first event up to 2000 ms to arrive, and the extra 50 ms would reveal a duplicate.
    object.SetModified(true, true);
    object.SetModified(true, true);
    dxWaitUntil([&] { return !recorder.seen.empty(); }, 2000);
    dxRunEventsFor(50);
    ASSERT_EQ(recorder.seen.size(), 1u);
    EXPECT_EQ(recorder.seen[0].GetEventType(), bxEVT_OBJECT_MODIFIED);
    EXPECT_EQ(recorder.seen[0].GetInt(), 0);
    // Clearing the flag with these arguments posts nothing further, yet OnModified still sees both
    // transitions, once each.
    object.SetModified(false, false);
    dxRunEventsFor(50);
    EXPECT_EQ(recorder.seen.size(), 1u);
    EXPECT_EQ(object.calls, (std::vector<bool>{true, false}));

    Owner owner;
    // With an owner, the owner's callbacks fire once for setting and once for clearing the
    // modified state.
    bxObjectWithProperties owned(&owner);
    owned.SetModified(true, false);
    owned.SetModified(false, false);
    EXPECT_EQ(owner.modified, 1);
    EXPECT_EQ(owner.clean, 1);

    // A property-changed notice is remembered before it is posted.
    int grid = 0;
    // Notify records the change and its source before queueing the event, so the record can be
    // read at once, before the event loop runs.
    object.Notify(bxEVT_PROPERTY_CHANGED, &grid, -1, wxString());
    EXPECT_TRUE(object.IsPropertyChanged());
    EXPECT_EQ(object.GetChangedBy(), &grid);
    object.SetPropertyChanged(false, nullptr);
    object.NotifyDirect(bxEVT_PROPERTY_CHANGED, &grid, -1, wxString());
    EXPECT_FALSE(object.IsPropertyChanged()) << "the direct path bypasses the record";
    // Three events arrive in all: the single modified event plus one property-changed event each
    // from Notify and NotifyDirect.
    dxWaitUntil([&] { return recorder.seen.size() == 3; }, 2000);
    EXPECT_EQ(recorder.seen.size(), 3u);
    object.RemoveHandler(&recorder);
}

TEST(ObjectWithProperties, PathsCopiesColumnsAndChangedMarks)
{
    dxDeviceLikeObject source, target;
    source.FillDistinct(11);
    source.m_Port1Mode.SetFlags(bxPROP_COLUMN);
    source.m_DeviceName.SetFlags(bxPROP_COLUMN);
    // The part after the dot does not stop the path from resolving to Port_1Mode. GetPropertyValue
    // gives the display form "Yes" and GetPropertyText the lower-case "yes"; for an enumeration
    // the value is its choice label.
    EXPECT_EQ(source.GetPropertyValue("Port_1Mode.x"), "Yes");
    EXPECT_EQ(source.GetPropertyText("Port_1Mode.x"), "yes");
    EXPECT_EQ(source.GetPropertyValue("Port_1Universe Type"), "sACN");
    EXPECT_EQ(source.GetPropertyValue("nothing"), "");

    const wxArrayString labels = source.GetColumnLabels();
    // Columns follow the property list order, not the order the flags were set, so Name precedes
    // Mode. Column indexes start at 0, and any index outside the list gives an empty text.
    EXPECT_EQ(std::vector<wxString>(labels.begin(), labels.end()), (std::vector<wxString>{"Name", "Mode"}));
    const wxArrayString names = source.GetColumnNames();
    EXPECT_EQ(std::vector<wxString>(names.begin(), names.end()), (std::vector<wxString>{"GenericName", "Port_1Mode"}));
    EXPECT_EQ(source.GetColumnValue(1), "Yes");
    EXPECT_EQ(source.GetColumnValue(2), "");
    EXPECT_EQ(source.GetColumnValue(-1), "");

    target.ResetChanged();
    // Clearing the target's marks first lets the later ResetChanged show that CopyFrom marked the
    // copied values; ResetChanged returns true once while marks exist and false after clearing
    // them. Flags are copied along with the values.
    target.CopyFrom(&source);
    EXPECT_EQ(Values(target), Values(source));
    EXPECT_EQ(target.m_Port1Mode.GetFlags(), bxPROP_COLUMN);
    EXPECT_TRUE(target.ResetChanged());
    EXPECT_FALSE(target.ResetChanged());

    // CreateNew yields an object with an empty property list; the fifteen properties come from the
    // dxDeviceLikeObject constructor, which it does not reproduce.
    std::unique_ptr<bxObjectWithProperties> fresh(source.CreateNew());
    EXPECT_EQ(fresh->GetProperties()->GetCount(), 0u);
}

TEST(ObjectWithProperties, TagStreamOfTheWholeSet)
{
    dxDeviceLikeObject written, read;
    written.FillDistinct(5);
    std::vector<unsigned char> buffer(1024);
    bxTlv writer = bxTlv::Writer(buffer.data(), buffer.size());
    const int length = written.WriteToTlv(writer);
    ASSERT_GT(length, 0);
    // The last written byte of a full stream is 0, ending it.
    EXPECT_EQ(buffer[static_cast<size_t>(length) - 1], 0);

    bxTlv reader = bxTlv::Reader(buffer.data(), static_cast<size_t>(length));
    read.ReadFromTlv(reader);
    EXPECT_EQ(Values(read), Values(written));

    // Equal sets differ nowhere; two changed properties are listed, and only they.
    bxPropertyList differing;
    bxTlv again = bxTlv::Reader(buffer.data(), static_cast<size_t>(length));
    // EqualsTlv returns false when nothing differs and true when it found differences, which it
    // lists in property order.
    EXPECT_FALSE(read.EqualsTlv(again, differing));
    read.m_SubnetMask.SetValue("255.0.0.0");
    read.m_Port2UniverseId.SetValue(1u);
    bxTlv third = bxTlv::Reader(buffer.data(), static_cast<size_t>(length));
    EXPECT_TRUE(read.EqualsTlv(third, differing));
    EXPECT_EQ(Names(differing), (std::vector<wxString>{"GenericSubnet Mask", "Port_2Universe ID"}));

    // Mode 2 writes only listed properties; bxPROP_NO_TLV ones are never written.
    dxDeviceLikeObject partial;
    bxPropertyList only;
    only.Append(&written.m_Port1UniverseId);
    only.Append(&written.m_IpAddress);
    // The flag is set after the property was listed and still keeps it out, so only Port_1Universe
    // ID is written; the reader leaves the IP and the name at their constructor defaults.
    written.m_IpAddress.SetFlags(bxPROP_NO_TLV);
    bxTlv listWriter = bxTlv::Writer(buffer.data(), buffer.size());
    const int listed = written.WriteToTlv(listWriter, 2, &only);
    ASSERT_GT(listed, 0);
    bxTlv listReader = bxTlv::Reader(buffer.data(), static_cast<size_t>(listed));
    partial.ReadFromTlv(listReader);
    EXPECT_EQ(partial.m_Port1UniverseId.GetValue(), written.m_Port1UniverseId.GetValue());
    EXPECT_EQ(partial.m_IpAddress.GetValue(), "0.0.0.0");
    EXPECT_EQ(partial.m_DeviceName.GetValue(), "My Kobli");

    // Mode 1: each category as the integer 0, no property.
    bxTlv categoryWriter = bxTlv::Writer(buffer.data(), buffer.size());
    // Seven bytes: two for each of the three categories plus the closing 0.
    EXPECT_EQ(written.WriteToTlv(categoryWriter, 1), 7);
    EXPECT_EQ((std::vector<unsigned char>(buffer.begin(), buffer.begin() + 7)),
              (std::vector<unsigned char>{0x11, 0x00, 0x11, 0x00, 0x11, 0x00, 0x00}));

    // A buffer too small for everything keeps whole items only and still reads safely.
    std::vector<unsigned char> small(40);
    // 40 bytes hold the Generic category and its name but not everything. The writer returns -1
    // and marks itself failed, yet the bytes already written still read back.
    bxTlv smallWriter = bxTlv::Writer(small.data(), small.size());
    // A category that did not fit fails the whole stream.
    EXPECT_EQ(written.WriteToTlv(smallWriter), -1);
    EXPECT_TRUE(smallWriter.HasFailed());
    dxDeviceLikeObject fromSmall;
    bxTlv smallReader = bxTlv::Reader(small.data(), small.size());
    fromSmall.ReadFromTlv(smallReader);
    EXPECT_EQ(fromSmall.m_DeviceName.GetValue(), written.m_DeviceName.GetValue());
}

TEST(ObjectWithProperties, WholeObjectNestedInsideALargerStream)
{
    dxDeviceLikeObject written, read;
    written.FillDistinct(9);
    std::vector<unsigned char> buffer(1024);
    bxTlv writer = bxTlv::Writer(buffer.data(), buffer.size());
    ASSERT_TRUE(writer.WriteInt(1, 42));
    // OpenNested returns a child writer for tag 2 that must be closed before the parent writes tag
    // 3; Finish returns the total length.
    bxTlv objectBlock = writer.OpenNested(2);
    written.WriteToTlv(objectBlock);
    ASSERT_TRUE(objectBlock.Close());
    ASSERT_TRUE(writer.WriteText(3, "after"));
    const int length = writer.Finish();
    ASSERT_GT(length, 0);

    bxTlv reader = bxTlv::Reader(buffer.data(), static_cast<size_t>(length));
    ASSERT_TRUE(reader.Find(2));
    // The nested reader covers only the tag-2 block, and Next moves the outer reader past the
    // whole block to tag 3.
    bxTlv objectReader = reader.OpenNestedReader();
    read.ReadFromTlv(objectReader);
    EXPECT_EQ(Values(read), Values(written));
    ASSERT_TRUE(reader.Next());
    EXPECT_EQ(reader.GetText(), "after");
}

TEST(ObjectWithProperties, EveryPropertyAppendsItsRowToAGrid)
{
    dxDeviceLikeObject device;
    device.FillDistinct(4);
    // Collapsing before the rows are added is what makes the Port 2 row start collapsed.
    device.m_Port2Category.SetExpanded(false, "Port 2");
    // The frame owns the grid; Destroy plus the event processing at the end delete both.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "grid");
    auto* grid = new bxPropertyGrid(frame);
    // Rows are appended in list order, so each property lands under the category row added before
    // it.
    for (bxProperty* p : *device.GetProperties())
        ASSERT_TRUE(p->AddPropertyToPropertyGrid(grid)) << p->GetName();

    wxPGProperty* category = grid->GetProperty("Port 1");
    ASSERT_TRUE(category);
    EXPECT_TRUE(category->IsCategory());
    wxPGProperty* id = grid->GetProperty("Port_1Universe ID");
    ASSERT_TRUE(id);
    EXPECT_EQ(id->GetParent(), category);
    // Seed 4 gives a universe ID of 4 * 3 = 12. The grid shows the bool as "True", where the
    // property's own texts are "yes" and "Yes".
    EXPECT_EQ(id->GetValueAsString(0), "12");
    EXPECT_EQ(grid->GetProperty("GenericName")->GetValueAsString(0), device.m_DeviceName.GetValue());
    EXPECT_EQ(grid->GetProperty("Port_1Universe Type")->GetValueAsString(0), "sACN");
    EXPECT_EQ(grid->GetProperty("Port_1Mode")->GetValueAsString(0), "True");
    EXPECT_FALSE(grid->GetProperty("Port 2")->IsExpanded());

    // The grid setters read rows that live in a grid the same way.
    grid->SetPropertyValue("GenericName", "Edited");
    // SetPropertyValue changed only the row; this copies the row into the property. Afterwards the
    // confirmation question sees the same old and new text.
    device.m_DeviceName.SetValueFromGrid(grid->GetProperty("GenericName"), nullptr);
    EXPECT_EQ(device.m_DeviceName.GetValue(), "Edited");
    EXPECT_EQ(device.m_DeviceName.GetChangeConfirmation(grid->GetProperty("GenericName")),
              "Are you sure you want to change the Name from 'Edited' to 'Edited'?");
    frame->Destroy();
    dxProcessEvents();
}
