// IPv4 addresses as the node's record, the network code, the rig plan and the pages
// all carry them: a 32-bit value with the first dotted number in the top byte. Every
// reading and writing of the dotted form lives here, so the record, a network reply
// and a page never disagree on what an address text means.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <string>

using dxIpv4 = std::uint32_t;

constexpr dxIpv4 dxIpv4FromOctets(unsigned a, unsigned b, unsigned c, unsigned d)
{
    return ((a & 0xFFu) << 24) | ((b & 0xFFu) << 16) | ((c & 0xFFu) << 8) | (d & 0xFFu);
}

// Four decimal numbers 0..255 joined by dots, nothing else (no spaces, signs or
// empty numbers; up to three digits each, so "010" is 10). What every input a person
// types is checked with. On false, *why says what is wrong in one sentence.
bool dxParseDottedQuad(const wxString& text, std::uint32_t* value, wxString* why = nullptr);

// The record's reading of a stored address text, which never fails: numbers are taken
// from the right, each read by the leading-integer rule and cut to its low 8 bits;
// missing leading numbers count as 0 and extra leading ones are ignored. Only for
// turning a held value into record bytes; anything typed goes through
// dxParseDottedQuad first.
std::uint32_t dxIpFromString(const wxString& text);

// "a.b.c.d" from the most significant byte down. Written by hand: a rig plan formats
// one address per row and a formatted string costs more than the rest of the row.
std::string dxIpToAscii(std::uint32_t value);
wxString dxIpToString(std::uint32_t value);
