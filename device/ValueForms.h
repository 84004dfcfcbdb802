// How each form of value reads and prints: the property the device object keeps it
// in, its command-line text (KEY=VALUE, --read, --json), the shape --help shows and
// the check of a text a configuration file stores. A settings row names its form;
// everything that reads or writes a value asks the form's codec, so a form is
// described in one place.
#pragma once

#include "device/KobliSettings.h"

#include <wx/string.h>

#include <string>

class bxProperty;
class dxKobli;

// A value as the command line prints it: `text` for `key = value` lines, and what
// --json writes (the text, the number or the flag).
struct dxPrintedValue
{
    enum class Json
    {
        Text,
        Number,
        Flag,
    };
    std::string text;
    Json json = Json::Text;
    unsigned number = 0;
    bool flag = false;
};

struct dxValueCodec
{
    // What a value looks like in --help: "A.B.C.D".
    std::string (*shape)();
    // Gives the row's property its label and default; null for a form without one.
    void (*init)(bxProperty& property, dxKobli& owner, const wxString& label);
    // The row's value as the command line prints it.
    dxPrintedValue (*print)(dxKobli& kobli, const dxSettingInfo& row);
    // Takes a command-line value (bytes as given) into the row's property. Empty when
    // taken; otherwise the message naming `key` and the value (bytes for a stream).
    std::string (*parse)(dxKobli& kobli, const dxSettingInfo& row, const std::string& key, const std::string& value);
    // Whether a configuration file's text is one the row's property may take: empty
    // when it is, else the reason.
    wxString (*checkStored)(const wxString& text);
    // Read after every other form: a universe's text depends on its port's protocol.
    bool afterOthers;
};

// The codec of a row's form.
const dxValueCodec& dxCodecOf(const dxSettingInfo& row);

// The row of the protocol of the port whose universe `universeRow` is.
const dxSettingInfo& dxProtocolRowOf(const dxSettingInfo& universeRow);

// Universe texts: Art-Net as "SubNet.Universe" (each 0 to 15), the others as the ID.
std::string dxUniverseText(int type, unsigned id);

// The command line's reading of a setting's value: the model's reason, a sentence for
// a tool tip, without its full stop (it goes after a key and before "; nothing was
// programmed").
wxString dxReasonWithoutStop(const wxString& why);
