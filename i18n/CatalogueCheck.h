// A compiled catalogue (.mo) checked before the toolkit uses it: a translation is
// handed to printf-style formatting with the original's arguments, so one whose
// format differs (a %s where the original has %u, a %n, an argument more) would
// crash the program or write where it must not, and a plural expression the
// toolkit evaluates is code from the file. Such entries are dropped, and their
// messages stay in English.
#pragma once

#include <cstddef>
#include <string>

struct dxCatalogueCheck
{
    bool ok = false;             // false: not a catalogue at all (nothing of it may be used)
    std::string catalogue;       // the catalogue rebuilt with the sound entries only
    std::size_t kept = 0;        // translations kept (the header not counted)
    std::size_t dropped = 0;     // translations whose format differs from their original's
    bool pluralDropped = false;  // the plural expression was unsafe: it and every plural entry went
};

// Checks the .mo file in `bytes` (either byte order). Each translation's printf-style
// conversions (as msgfmt --check-format judges C formats: the same arguments of the
// same types, positions allowed; %n never) must match its original's; a plural
// form may leave out trailing arguments, as "one setting" leaves out the number. The
// header's plural expression must be one the toolkit evaluates safely (only n,
// numbers, comparisons, logic, arithmetic with a divisor that is a number other
// than 0, at most 256 characters and 16 levels of nesting).
dxCatalogueCheck dxCheckCatalogue(const std::string& bytes);

// The printf-style plural expression check alone ("n != 1", "n==1 ? 0 : 1").
bool dxIsSafePluralExpression(const std::string& expression);

// Whether `translation` may stand for `original` in printf-style formatting, as above
// (`pluralForm`: one of several forms, which may leave out trailing arguments).
bool dxSameFormat(const std::string& original, const std::string& translation, bool pluralForm = false);
