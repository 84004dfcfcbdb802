// Every setting the user sets, described once: one row holds its command-line and
// JSON key, where the .kob file keeps it, its page and label, where the record keeps
// it and how it converts, the rule that checks it and how the command line reads and
// prints it. The device object, the configuration file, the record comparison, the
// simulated node's faults and the command line all walk this table, so adding a
// setting means adding a row (and its member and page control).
#pragma once

#include "device/KobliRules.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class bxProperty;
class dxKobli;
struct dxKobliRecord;

// The wizard's pages that show settings, in the order "Next" walks them.
enum class dxKobliPage
{
    Port1,
    Port2,
    IpSettings,
    Options,
    RemoteControl,
};

// How a value looks as command-line text (and in --read / --json).
enum class dxValueForm
{
    Name,         // the text itself
    AddressMode,  // dynamic|static, from the address pair (no property of its own)
    Address,      // dotted quad
    OnOff,        // on|off
    Led,          // off or a DMX address
    PortMode,     // input|output
    Protocol,     // the universe-type choice's label
    Universe,     // the universe ID; Art-Net also as SubNet.Universe
};

// Where the 60-byte record keeps a setting: `size` bytes from `offset`; `bits`, when
// not zero, limits it to those bits of its first byte (a flag). Changing the first
// byte by `alter` (exclusive or) gives another valid value of the setting; a `text`
// field instead gets the character `alter` added after its text (in place of its
// last character when full). That is what the simulated node's "alter" faults store
// and report.
struct dxRecordSpan
{
    std::size_t offset;
    std::size_t size;
    std::uint8_t bits;
    std::uint8_t alter;
    bool text = false;
};

struct dxSettingInfo
{
    dxKobliField field;  // what rules and messages call it; the two rows of a port's universe share one
    const char* key;     // command line, JSON, the simulated node's fault file: "port1.universe"
    dxKobliPage page;
    const char* label;          // the field's label on its page (translated when shown)
    const char* element;        // .kob element: "Generic", "Port_1", "Port_2" (fixed, never translated)
    const char* attribute;      // .kob attribute: "LED_Address" (fixed, never translated)
    const char* propertyLabel;  // the device object's property label (translated when shown)
    dxValueForm form;
    const char* help;  // --help text after "key=FORM"; null for a row --help lists under another
    // The device object's property; null for a row that only derives from others.
    bxProperty* (*property)(dxKobli& kobli);
    // The record's field; size 0 for a row whose field another row of the same setting names.
    dxRecordSpan record;
    // The record's field into the property; null where another row of the setting does it.
    void (*decode)(const dxKobliRecord& record, dxKobli& kobli);
    // The property into the record's field.
    void (*encode)(const dxKobli& kobli, dxKobliRecord& record);
    // The rule the value must meet; null for settings any value of which is fine.
    dxFieldCheck (*check)(const dxKobli& kobli);
};

// The rows in the order of the device object's properties (node-wide settings, then
// port 1, then port 2), with the derived address mode after the name. The command
// line lists a port's protocol before its universe, whose form depends on it.
const dxSettingInfo* dxSettingsBegin();
const dxSettingInfo* dxSettingsEnd();
struct dxSettingTable
{
    const dxSettingInfo* begin() const { return dxSettingsBegin(); }
    const dxSettingInfo* end() const { return dxSettingsEnd(); }
};
constexpr dxSettingTable dxSETTINGS{};

// The row a key names (exact, lower case); null for an unknown key.
const dxSettingInfo* dxFindSetting(const char* key);
// The first row of a setting (the one that names its record field and rule).
const dxSettingInfo& dxSettingOf(dxKobliField field);
// The row of a property of the device object; null for a property no row names.
const dxSettingInfo* dxSettingOfProperty(dxKobli& kobli, const bxProperty& property);
// The row of one form of a setting: the address mode (IpAddress, AddressMode), a
// port's protocol (PortNUniverse, Protocol).
const dxSettingInfo& dxSettingRow(dxKobliField field, dxValueForm form);
// The row of one form on port `port`'s page (0 or 1): dxPortRow(0, dxValueForm::Universe)
// is port 1's universe.
const dxSettingInfo& dxPortRow(unsigned port, dxValueForm form);
// How many DMX ports the node has (each with its page).
constexpr unsigned dxKOBLI_PORTS = 2;

// The universe-type choices' labels, by choice index (dxUniverseType): fixed protocol
// names, never translated; what files, the command line and the network texts write.
extern const char* const dxUNIVERSE_TYPE_LABELS[3];
// The same protocols as the port page offers them ("Art-Net"), by choice index.
extern const char* const dxUNIVERSE_TYPE_NAMES[3];

// Page title as the wizard shows it ("IP Settings"), untranslated.
const char* dxPageTitle(dxKobliPage page);

// Page title and field label of a setting, translated: "IP Settings" / "IP Address".
wxString dxFieldPage(dxKobliField field);
wxString dxFieldLabel(dxKobliField field);
// The command-line key of a setting ("port1.universe" for a port's universe).
std::string dxFieldKey(dxKobliField field);
// The setting a command-line key names; false (field untouched) for an unknown key.
bool dxFieldFromKey(const std::string& key, dxKobliField& field);
// "<label> on the <page> page", the form used in messages.
wxString dxFieldDescription(dxKobliField field);

// The settings whose record fields differ between two records, each once, in table
// order; empty when the node kept everything. Identity, reserved fields and unused
// flag bits are not compared.
std::vector<dxKobliField> dxDifferingFields(const dxKobliRecord& a, const dxKobliRecord& b);
// Gives `to` the value `from` has for one setting's record field (64-byte data blocks).
void dxCopyRecordField(dxKobliField field, const unsigned char* from, unsigned char* to);
// Changes one setting's record field to another valid value (64-byte data block).
void dxAlterRecordField(dxKobliField field, unsigned char* block);
