// Text and bytes. Two pairs, one for each need:
// - dxToUtf8 / dxFromUtf8: plain UTF-8 for what this program writes and reads itself
//   (JSON, node names on the wire). Invalid UTF-8 read in becomes an empty text.
// - dxBytes / dxFromBytes: the command line's streams and arguments, which keep their
//   bytes even when they are not UTF-8 (a file name, a node name typed in another
//   encoding): English in the sources, the user's language through the catalogues.
#pragma once

#include <wx/string.h>
#include <wx/translation.h>

#include <string>

// `text` as UTF-8.
std::string dxToUtf8(const wxString& text);
// UTF-8 `bytes` as text; empty when they are not valid UTF-8.
wxString dxFromUtf8(const std::string& bytes);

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
