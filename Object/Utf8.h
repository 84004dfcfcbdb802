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
