// The node's settings as command-line keys: `name = Stage 1`, `port1.universe = 2.3`.
// One table maps each key to the device object's properties, for printing (text and
// JSON), for --set and for comparing two states. The device object stays the one
// holder of the values; nothing here keeps settings of its own.
#pragma once

#include "device/KobliRules.h"
#include "device/ValueForms.h"  // dxUniverseText, for the clone loop

#include <nlohmann/json.hpp>

#include <cstddef>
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

// `value` as the JSON text the commands print (indented by `indent`, or on one line
// when it is -1): text that is no UTF-8 replaced, and the C1 control characters,
// which JSON may carry raw but a terminal takes as escapes, written as \u0080 to
// \u009f (C0 ones are escaped by JSON itself). Never throws.
std::string dxJsonText(const nlohmann::ordered_json& value, int indent = 2);

// Keys whose texts differ between `before` and `after`, with both texts; each line
// reads "key: before -> after". Both lists must come from dxDescribeSettings.
std::vector<std::string> dxSettingDifferences(const std::vector<dxSettingValue>& before,
                                              const std::vector<dxSettingValue>& after);

// Applies "KEY=VALUE" texts (later ones of a key win). Each value must have the
// form its key takes and pass the device model's rule for that setting (name
// length, dotted-quad addresses, LED address). Returns an empty text when all do,
// or a message naming the first bad key or value. With `wholeState` the result is
// then checked as the node would get it (address=static needing addresses, then
// dxCheckSettings, every problem listed by dxProblemList); without it only the assignments themselves are judged, e.g.
// before any node was read. On failure the device object may be half changed and
// must not be programmed.
std::string dxApplySettings(dxKobli& kobli, const std::vector<std::string>& assignments, bool wholeState = true);

// The device model's whole-state check (dxKobli::Validate) as command-line
// messages: one "key: reason" per invalid setting, warnings left out. Empty when
// the node can take these settings as they are.
std::vector<std::string> dxCheckSettings(const dxKobli& kobli);

// One problem the model found, as "key: reason".
std::string dxProblemText(const dxKobliProblem& problem);
// Problems for one message: a single one as it is, several as a counted list with
// one "- key: reason" line each. Empty for none.
std::string dxProblemList(const std::vector<std::string>& problems);
// The message with "nothing was programmed" added in the form that fits it (after
// a semicolon, or as its own line after a list).
std::string dxNothingProgrammed(const std::string& message);

// Replaces "%n" with number and "%%" with "%"; other text is kept.
std::string dxNumberedName(const std::string& nameTemplate, unsigned number);

// The --help lines describing the keys.
std::string dxSettingsHelp();
// One --help entry: "  label", then `text` from `column` on, filled to 80 columns with
// continuation lines at `column` (after two spaces when the label reaches the column).
std::string dxHelpLines(const std::string& label, const std::string& text, std::size_t column);
