// The node's settings as command-line keys: `name = Stage 1`, `port1.universe = 2.3`.
// One table maps each key to the device object's properties, for printing (text and
// JSON), for --set and for comparing two states. The device object stays the one
// holder of the values; nothing here keeps settings of its own.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

class dxKobli;

// One printed setting: its key, its text as `key = value` shows it, and its JSON value.
struct dxSettingValue
{
    std::string key;
    std::string text;
    nlohmann::ordered_json json;
};

// Every settable key with its current value, in a fixed order (node-wide keys, then
// port 1, then port 2). Never fails.
std::vector<dxSettingValue> dxDescribeSettings(dxKobli& kobli);

// The node's identity (serial, mac) followed by dxDescribeSettings, as
// `key = value` lines, or as one JSON object (ports as nested objects).
std::string dxSettingsText(dxKobli& kobli);
nlohmann::ordered_json dxSettingsJson(dxKobli& kobli);

// Keys whose texts differ between `before` and `after`, with both texts; each line
// reads "key: before -> after". Both lists must come from dxDescribeSettings.
std::vector<std::string> dxSettingDifferences(const std::vector<dxSettingValue>& before,
                                              const std::vector<dxSettingValue>& after);

// Applies "KEY=VALUE" texts (later ones of a key win). Returns an empty text when
// every key is known and every value has a form the key takes, or a message naming
// the first bad key or value. With `wholeState` the result is then checked as the
// node would get it (dxCheckSettings, and address=static needing addresses); without
// it only the assignments themselves are judged, e.g. before any node was read. On
// failure the device object may be half changed and must not be programmed.
std::string dxApplySettings(dxKobli& kobli, const std::vector<std::string>& assignments, bool wholeState = true);

// Problems of the whole state that single values cannot show (a universe outside its
// protocol's range, a name too long for the node), one message per problem naming
// its key. Empty when the node can take these settings as they are.
std::vector<std::string> dxCheckSettings(dxKobli& kobli);

// Replaces "%n" with number and "%%" with "%"; other text is kept.
std::string dxNumberedName(const std::string& nameTemplate, unsigned number);

// Universe texts: Art-Net as "SubNet.Universe" (each 0 to 15), the others as the ID.
std::string dxUniverseText(int type, unsigned id);

// The --help lines describing the keys.
std::string dxSettingsHelp();
