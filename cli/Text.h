// Messages of the command line: English in the sources, the user's language through
// the toolkit's catalogues, written to the streams as bytes. Text from outside
// (arguments, file names, node names) keeps its bytes even when they are not UTF-8.
#pragma once

#include <wx/string.h>
#include <wx/translation.h>

#include <string>

// `bytes` as text: UTF-8 decoded, each byte that is not part of valid UTF-8 kept as
// a private-use character that dxBytes gives back unchanged. Never fails.
wxString dxFromBytes(const std::string& bytes);

// The bytes of `text` for a stream: UTF-8, with dxFromBytes's private-use characters
// turned back into the bytes they stand for. Never fails.
std::string dxBytes(const wxString& text);

// `bytes` (UTF-8 text from a node, a file or the system) made safe to print on one
// line of a terminal: every control character, C0 (below 0x20), DEL and C1 (U+0080
// to U+009F, which a terminal may take as the start of an escape sequence), is shown
// as \xNN with its code, and every byte that is not part of valid UTF-8 as \xNN with
// its value. All other text is kept as it is. Every text that the program did not
// write itself goes through this before it is printed.
std::string dxShown(const std::string& bytes);
