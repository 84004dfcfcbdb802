// Parses arbitrary bytes as XML and loads the first element below the root into a
// device-like object, then saves it again.
#include "fuzz/support/FuzzInit.h"
#include "tests/properties/DeviceLikeObject.h"

#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    dxFuzzInit();
    wxMemoryInputStream in(data, size);
    wxXmlDocument doc;
    if (!doc.Load(in) || !doc.GetRoot())
        return 0;
    wxXmlNode* element = doc.GetRoot()->GetChildren();
    while (element && element->GetType() != wxXML_ELEMENT_NODE)
        element = element->GetNext();
    dxDeviceLikeObject object;
    object.LoadFromXml(element ? element : doc.GetRoot());
    for (bxProperty* p : *object.GetProperties())
        (void)p->GetValueAsString();
    wxXmlNode parent(wxXML_ELEMENT_NODE, "Root");
    object.SaveToXml(&parent);
    return 0;
}
