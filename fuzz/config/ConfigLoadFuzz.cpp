// Loads arbitrary bytes as a configuration file into a device object. A load that
// fails must leave every property as it was; one that succeeds must save again.
#include "config/ConfigFile.h"
#include "device/Kobli.h"
#include "fuzz/support/FuzzInit.h"

#include <wx/ffile.h>
#include <wx/filename.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

std::vector<wxString> Values(bxObjectWithProperties& object)
{
    std::vector<wxString> values;
    for (bxProperty* p : *object.GetProperties())
        values.push_back(p->GetValueAsString(0));
    return values;
}

void RemoveInput();

// One scratch file per process, removed at exit.
const wxString& InputPath()
{
    // Never destroyed, so that it outlives the exit handler that removes the file.
    static const wxString* const path = [] {
        auto* made = new wxString(wxFileName::CreateTempFileName("kobli-fuzz-config-"));
        std::atexit(RemoveInput);
        return made;
    }();
    return *path;
}

void RemoveInput()
{
    wxRemoveFile(InputPath());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    dxFuzzInit();
    {
        wxFFile file(InputPath(), "wb");
        if (!file.IsOpened() || file.Write(data, size) != size)
            return 0;
    }
    dxKobli kobli;
    kobli.m_DeviceName.SetValue("Before");
    kobli.m_Port1UniverseId.SetValue(4711);
    const std::vector<wxString> before = Values(kobli);
    const dxConfigResult result = dxLoadConfiguration(kobli, InputPath());
    if (!result.Ok())
    {
        if (Values(kobli) != before || result.message.IsEmpty())
            std::abort();  // a failed load changed the device or said nothing
        return 0;
    }
    const wxString again = InputPath() + ".kob";
    if (!dxSaveConfiguration(kobli, again).Ok())
        std::abort();
    wxRemoveFile(again);
    return 0;
}
