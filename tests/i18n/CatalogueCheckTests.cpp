// Catalogues are checked as they load: a translation that formats differently from
// its original, and a plural expression that is not safe to evaluate, are dropped
// (their messages stay English); the build's own catalogues lose nothing.
#include "i18n/CatalogueCheck.h"
#include "i18n/Translations.h"
#include "tests/support/GuiTest.h"

#include <gtest/gtest.h>

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// A .mo file of these entries (the header first), as msgfmt writes one.
std::string MoFile(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::string out;
    const auto word = [&out](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out += char((v >> (8 * i)) & 0xFF);
    };
    const std::uint32_t n = std::uint32_t(entries.size());
    word(0x950412de);
    word(0);
    word(n);
    word(28);
    word(28 + 8 * n);
    word(0);
    word(0);
    std::uint32_t offset = 28 + 16 * n;
    for (int table = 0; table < 2; ++table)
        for (const auto& e : entries)
        {
            const std::string& s = table ? e.second : e.first;
            word(std::uint32_t(s.size()));
            word(offset);
            offset += std::uint32_t(s.size()) + 1;
        }
    for (int table = 0; table < 2; ++table)
        for (const auto& e : entries)
            out += (table ? e.second : e.first) + '\0';
    return out;
}

std::string Header(const std::string& plural)
{
    return "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: nplurals=2; plural=" + plural + ";\n";
}

std::string Plural(const std::string& one, const std::string& many)
{
    return one + '\0' + many;
}

}  // namespace

TEST(CatalogueCheck, FormatsMustTakeTheOriginalsArguments)
{
    const struct
    {
        std::string original, translation;
        bool pluralForm, same;
    } cases[] = {
        {"node %u: %s", "Knoten %u: %s", false, true},
        {"node %u: %s", "Knoten %s: %u", false, false},  // swapped types: a crash
        {"%s and %s", "%2$s und %1$s", false, true},     // reordered by position
        {"%1$s of %2$u", "%2$u von %1$s", false, true},
        {"%1$s of %2$u", "%2$s von %1$u", false, false},
        {"saved %s", "gespeichert %s%n", false, false},      // %n writes memory
        {"saved %s", "gespeichert %s %s", false, false},     // one argument more
        {"saved %s", "gespeichert", false, false},           // one fewer: the rest would shift
        {"%zu settings", "%u Einstellungen", false, false},  // another length
        {"%zu settings", "%zu Einstellungen", false, true},
        {"%g s", "%.1f s", false, true},  // a double either way
        {"%d%%", "%d %%", false, true},
        {"%*d", "%d", false, false},                                      // the width takes an argument of its own
        {"%zu node answered", "ein Knoten hat geantwortet", true, true},  // a plural form may leave it out
        {"%s differs in %zu settings", "%s weicht ab", true, true},
        {"%s differs in %zu settings", "weicht in %zu ab", true, false},  // never one in between
        // An original that is no format is never formatted: the same directives, no others.
        {"with %n replaced by its number", "mit %n ersetzt durch die Nummer", false, true},
        {"with %n replaced by its number", "mit %s", false, false},
        {"100%", "100 %", false, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dxSameFormat(c.original, c.translation, c.pluralForm), c.same)
            << c.original << " / " << c.translation;
}

TEST(CatalogueCheck, PluralExpressionsMustBeSafeToEvaluate)
{
    const struct
    {
        std::string expression;
        bool safe;
    } cases[] = {
        {"(n != 1)", true},
        {"n > 1", true},
        {"n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2", true},
        {"n % 0", false},                                            // division by zero
        {"n / (1 - 1)", false},                                      // a divisor that is no plain number
        {std::string(40, '(') + "n" + std::string(40, ')'), false},  // nesting without end
        {"n ? 0 : 1 : 2", false},
        {"(n != 1", false},
        {"m != 1", false},
        {"n != 1; exit", false},
        {"", false},
        {std::string(300, ' ') + "n", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dxIsSafePluralExpression(c.expression), c.safe) << c.expression;
}

TEST(CatalogueCheck, HostileEntriesAreDroppedTheRestKept)
{
    const std::string mo = MoFile({
        {"", Header("(n != 1)")},
        {"node %u: %s", "Knoten %s: %u"},
        {"saved %s", "gespeichert %s"},
        {Plural("%zu node", "%zu nodes"), Plural("%zu Knoten", "%s Knoten")},
        {"ctx\x04"
         "%d left",
         "noch %d"},
    });
    const dxCatalogueCheck checked = dxCheckCatalogue(mo);
    ASSERT_TRUE(checked.ok);
    EXPECT_EQ(checked.kept, 2u);
    EXPECT_EQ(checked.dropped, 2u);
    EXPECT_FALSE(checked.pluralDropped);

    const dxCatalogueCheck unsafe = dxCheckCatalogue(MoFile({
        {"", Header("n % 0")},
        {"saved %s", "gespeichert %s"},
        {Plural("%zu node", "%zu nodes"), Plural("%zu Knoten", "%zu Knoten")},
    }));
    ASSERT_TRUE(unsafe.ok);
    EXPECT_TRUE(unsafe.pluralDropped);
    EXPECT_EQ(unsafe.kept, 1u);
    EXPECT_EQ(unsafe.catalogue.find("Plural-Forms"), std::string::npos);

    // Two Plural-Forms lines: taking out only an unsafe first one would leave the
    // second, never checked, to be read. Neither stays, and a second check agrees.
    for (const std::string& second : {std::string("(n != 1)"), std::string("n % 0")})
    {
        const dxCatalogueCheck twice = dxCheckCatalogue(MoFile({
            {"", Header("n % 0") + "Plural-Forms: nplurals=2; plural=" + second + ";\n"},
            {Plural("%zu node", "%zu nodes"), Plural("%zu Knoten", "%zu Knoten")},
        }));
        ASSERT_TRUE(twice.ok);
        EXPECT_TRUE(twice.pluralDropped);
        EXPECT_EQ(twice.catalogue.find("Plural-Forms"), std::string::npos) << second;
        const dxCatalogueCheck again = dxCheckCatalogue(twice.catalogue);
        EXPECT_EQ(again.catalogue, twice.catalogue) << second;
    }

    // Not a catalogue at all, or one whose tables point outside the file.
    EXPECT_FALSE(dxCheckCatalogue("").ok);
    EXPECT_FALSE(dxCheckCatalogue("not a catalogue at all").ok);
    std::string cut = mo.substr(0, mo.size() - 10);
    EXPECT_FALSE(dxCheckCatalogue(cut).ok);
}

// Every translation of the build's catalogues passes, as msgfmt --check-format judged them.
TEST(CatalogueCheck, TheBuildsCataloguesLoseNothing)
{
    const char* dir = std::getenv("KOBLI_TEST_CATALOGUES");
    ASSERT_TRUE(dir && wxDirExists(dir)) << "KOBLI_TEST_CATALOGUES (the build's locale folder) is not set";
    for (const char* lang : {"de", "fr", "es", "it", "nl"})
    {
        wxFFile file(wxString(dir) + "/" + lang + "/LC_MESSAGES/kobli-setup.mo", "rb");
        ASSERT_TRUE(file.IsOpened()) << lang;
        std::string bytes(static_cast<std::size_t>(file.Length()), '\0');
        ASSERT_EQ(file.Read(&bytes[0], bytes.size()), bytes.size());
        const dxCatalogueCheck checked = dxCheckCatalogue(bytes);
        EXPECT_TRUE(checked.ok) << lang;
        EXPECT_EQ(checked.dropped, 0u) << lang;
        EXPECT_FALSE(checked.pluralDropped) << lang;
        EXPECT_GT(checked.kept, 100u) << lang;
    }
}

// Installed through the program's own lookup: the hostile messages come out in
// English, the sound ones translated.
TEST(CatalogueCheck, AHostileCatalogueFallsBackToEnglish)
{
#ifdef __WINDOWS__
    GTEST_SKIP() << "Windows takes the display language from the system";
#endif
    dxTempDir dir;
    ASSERT_TRUE(wxFileName::Mkdir(dir.Path() + "/de/LC_MESSAGES", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    const std::string mo = MoFile({
        {"", Header("n % 0")},
        {"Program and Exit", "Programmieren und beenden"},
        {"node %u: %s", "Knoten %s%n: %u"},
        {Plural("%zu node answered", "%zu nodes answered"), Plural("%zu Knoten", "%zu Knoten")},
    });
    {
        wxFFile out(dir.Path() + "/de/LC_MESSAGES/kobli-setup.mo", "wb");
        ASSERT_TRUE(out.Write(mo.data(), mo.size()) == mo.size());
    }
    wxString saved[4];
    const char* names[] = {"LANGUAGE", "LC_ALL", "LANG", "KOBLI_LOCALE_DIR"};
    bool had[4];
    for (int i = 0; i < 4; ++i)
        had[i] = wxGetEnv(names[i], &saved[i]);
    wxUnsetEnv("LANGUAGE");
    wxUnsetEnv("LC_ALL");
    wxSetEnv("LANG", "de_DE.UTF-8");
    wxSetEnv("KOBLI_LOCALE_DIR", dir.Path());
    EXPECT_EQ(dxInstallTranslations(), "de");
    EXPECT_EQ(wxGetTranslation("Program and Exit"), "Programmieren und beenden");
    EXPECT_EQ(wxGetTranslation("node %u: %s"), "node %u: %s");
    EXPECT_EQ(wxGetTranslation("%zu node answered", "%zu nodes answered", 3), "%zu nodes answered");
    for (int i = 0; i < 4; ++i)
        if (had[i])
            wxSetEnv(names[i], saved[i]);
        else
            wxUnsetEnv(names[i]);
    wxTranslations::Set(nullptr);
}
