// The program's language from the environment, English when nothing fits, and the
// catalogue folders searched in order (KOBLI_LOCALE_DIR first).
#include "i18n/Translations.h"
#include "tests/support/GuiTest.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>
#include <string>

namespace {

const char* const VARIABLES[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG", "KOBLI_LOCALE_DIR"};

// Sets exactly these variables of the language ones for its lifetime; restores all.
class Environment
{
public:
    explicit Environment(const std::map<std::string, std::string>& values)
    {
        for (const char* name : VARIABLES)
        {
            wxString old;
            if (wxGetEnv(name, &old))
                m_Saved[name] = old;
            wxUnsetEnv(name);
        }
        for (const auto& [name, value] : values)
            wxSetEnv(name, value);
    }
    ~Environment()
    {
        for (const char* name : VARIABLES)
            wxUnsetEnv(name);
        for (const auto& [name, value] : m_Saved)
            wxSetEnv(name, value);
        wxTranslations::Set(nullptr);
    }

private:
    std::map<std::string, wxString> m_Saved;
};

// Windows takes the user's display language from the system, never from these
// variables: the cases below are the other systems'.
#ifdef __WINDOWS__
#define KOBLI_SKIP_ON_WINDOWS() GTEST_SKIP() << "Windows takes the display language from the system"
#else
#define KOBLI_SKIP_ON_WINDOWS() (void)0
#endif

std::string Catalogues()
{
    const char* dir = std::getenv("KOBLI_TEST_CATALOGUES");
    return dir ? dir : "";
}

TEST(Language, ComesFromTheEnvironmentWithEnglishAsFallback)
{
    KOBLI_SKIP_ON_WINDOWS();
    ASSERT_TRUE(wxDirExists(Catalogues())) << "KOBLI_TEST_CATALOGUES (the build's locale folder) is not set";
    struct Case
    {
        std::map<std::string, std::string> env;
        const char* language;
        const char* program;  // the "Program and Exit" button's text
    };
    const Case cases[] = {
        {{}, "en", "Program and Exit"},
        {{{"LANG", "C"}}, "en", "Program and Exit"},
        {{{"LANG", "de_DE.UTF-8"}}, "de", "Programmieren und beenden"},
        {{{"LANG", "de_AT.UTF-8"}}, "de", "Programmieren und beenden"},  // the region falls back to the language
        {{{"LANG", "fr_FR.UTF-8"}}, "fr", "Programmer et quitter"},
        {{{"LANG", "es_ES.UTF-8"}}, "es", "Programar y salir"},
        {{{"LANG", "it_IT.UTF-8"}}, "it", "Programma ed esci"},
        {{{"LANG", "nl_NL.UTF-8"}}, "nl", "Programmeren en afsluiten"},
        {{{"LANG", "ja_JP.UTF-8"}}, "en", "Program and Exit"},  // no catalogue: English
        {{{"LC_ALL", "es_ES.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, "es", "Programar y salir"},
        {{{"LC_MESSAGES", "nl_NL.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, "nl", "Programmeren en afsluiten"},
        {{{"LANGUAGE", "pt:it:de"}, {"LANG", "de_DE.UTF-8"}}, "it", "Programma ed esci"},
        {{{"LANGUAGE", "en"}, {"LANG", "de_DE.UTF-8"}}, "en", "Program and Exit"},  // asked for English first
        {{{"LANGUAGE", "en_GB:de"}}, "en", "Program and Exit"},
    };
    for (const Case& c : cases)
    {
        std::map<std::string, std::string> env = c.env;
        env["KOBLI_LOCALE_DIR"] = Catalogues();
        Environment scope(env);
        std::string described;
        for (const auto& [name, value] : c.env)
            described += name + "=" + value + " ";
        EXPECT_EQ(dxInstallTranslations(), c.language) << described;
        EXPECT_EQ(wxGetTranslation("Program and Exit"), c.program) << described;
    }
}

TEST(Language, TheExtraFolderIsSearchedFirst)
{
    KOBLI_SKIP_ON_WINDOWS();
    ASSERT_TRUE(wxDirExists(Catalogues()));
    // A "German" catalogue that is really the French one, in a folder of our own.
    dxTempDir dir;
    ASSERT_TRUE(wxFileName::Mkdir(dir.Path() + "/de/LC_MESSAGES", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(
        wxCopyFile(Catalogues() + "/fr/LC_MESSAGES/kobli-setup.mo", dir.Path() + "/de/LC_MESSAGES/kobli-setup.mo"));
    Environment scope({{"LANG", "de_DE.UTF-8"}, {"KOBLI_LOCALE_DIR", std::string(dir.Path().utf8_str())}});
    EXPECT_EQ(dxInstallTranslations(), "de");
    EXPECT_EQ(wxGetTranslation("Program and Exit"), "Programmer et quitter");
}

// The toolkit's own texts come from its catalogue, loaded at once or when asked for
// later; either way a text both catalogues translate keeps our wording (the toolkit's
// German says "Einstellungen" for "Options", the wizard's page is "Optionen").
TEST(Language, ToolkitTextsLoadNowOrLaterWithOursInFront)
{
    KOBLI_SKIP_ON_WINDOWS();
    ASSERT_TRUE(wxDirExists(Catalogues()));
    struct Case
    {
        const char* lang;
        dxToolkitCatalogue toolkit;
        const char* cancelBeforeLoad;  // the toolkit's "&Cancel" before dxLoadToolkitTranslations()
        const char* cancel;            // ... and after it
        const char* options;           // "Options", translated by both catalogues
    };
    const Case cases[] = {
        {"de_DE.UTF-8", dxToolkitCatalogue::Now, "Ab&brechen", "Ab&brechen", "Optionen"},
        {"de_DE.UTF-8", dxToolkitCatalogue::Later, "&Cancel", "Ab&brechen", "Optionen"},
        {"fr_FR.UTF-8", dxToolkitCatalogue::Later, "&Cancel", "&Annuler", "Options"},
        {"C", dxToolkitCatalogue::Later, "&Cancel", "&Cancel", "Options"},
    };
    for (const Case& c : cases)
    {
        Environment scope({{"LANG", c.lang}, {"KOBLI_LOCALE_DIR", Catalogues()}});
        const std::string described = std::string(c.lang) + (c.toolkit == dxToolkitCatalogue::Now ? " now" : " later");
        dxInstallTranslations(c.toolkit);
        EXPECT_EQ(wxGetTranslation("&Cancel"), c.cancelBeforeLoad) << described;
        dxLoadToolkitTranslations();
        EXPECT_EQ(wxGetTranslation("&Cancel"), c.cancel) << described;
        EXPECT_EQ(wxGetTranslation("Options"), c.options) << described;
        dxLoadToolkitTranslations();  // nothing waits any more: the same texts again
        EXPECT_EQ(wxGetTranslation("&Cancel"), c.cancel) << described;
        EXPECT_EQ(wxGetTranslation("Options"), c.options) << described;
    }
}

// Translations replaced after a deferred install (which deletes the old ones) are left
// alone: the later call finds nothing waiting and touches no deleted object.
TEST(Language, ToolkitTextsAreNotLoadedIntoReplacedTranslations)
{
    KOBLI_SKIP_ON_WINDOWS();
    ASSERT_TRUE(wxDirExists(Catalogues()));
    Environment scope({{"LANG", "de_DE.UTF-8"}, {"KOBLI_LOCALE_DIR", Catalogues()}});
    dxInstallTranslations(dxToolkitCatalogue::Later);
    wxTranslations::Set(new wxTranslations());
    dxLoadToolkitTranslations();
    EXPECT_FALSE(wxTranslations::Get()->IsLoaded("wxstd-3.2"));
    EXPECT_EQ(wxGetTranslation("&Cancel"), "&Cancel");
}

// On Windows the language is the user's display language (under Wine: its LC_ALL,
// which ctest sets per language, naming it in KOBLI_TEST_UI_LANGUAGE). Our texts and
// the toolkit's, from the catalogues shipped for Windows, follow it.
TEST(Language, FollowsTheWindowsDisplayLanguage)
{
#ifndef __WINDOWS__
    GTEST_SKIP() << "the display language is Windows'";
#endif
    const char* expected = std::getenv("KOBLI_TEST_UI_LANGUAGE");
    if (!expected)
        GTEST_SKIP() << "KOBLI_TEST_UI_LANGUAGE names the display language it runs in";
    struct Case
    {
        const char* lang;
        const char* program;  // ours: "Program and Exit"
        const char* cancel;   // the toolkit's: "&Cancel"
    };
    const Case cases[] = {
        {"en", "Program and Exit", "&Cancel"},       {"de", "Programmieren und beenden", "Ab&brechen"},
        {"fr", "Programmer et quitter", "&Annuler"}, {"es", "Programar y salir", "&Cancelar"},
        {"it", "Programma ed esci", "&Annulla"},     {"nl", "Programmeren en afsluiten", "&Annuleren"},
    };
    const Case* c = std::find_if(std::begin(cases), std::end(cases),
                                 [&](const Case& each) { return std::string(each.lang) == expected; });
    ASSERT_NE(c, std::end(cases)) << expected;
    wxTranslations::Set(nullptr);
    EXPECT_EQ(dxInstallTranslations(), c->lang);
    EXPECT_EQ(wxGetTranslation("Program and Exit").utf8_string(), c->program);
    EXPECT_EQ(wxGetTranslation("&Cancel").utf8_string(), c->cancel);
    wxTranslations::Set(nullptr);
}

}  // namespace
