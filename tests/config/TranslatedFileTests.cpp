// Files never depend on the language the labels are shown in: a save under a
// catalogue that translates every text is byte for byte the English save, and the
// golden files load under it.
#include "config/ConfigFile.h"
#include "device/Kobli.h"
#include "i18n/Translations.h"
#include "tests/support/GuiTest.h"

#include <gtest/gtest.h>

#include <wx/ffile.h>
#include <wx/translation.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace {

std::string TestData(const std::string& relative)
{
    // With KOBLI_TEST_DATA unset, paths are resolved against the working directory.
    const char* root = std::getenv("KOBLI_TEST_DATA");
    return root ? std::string(root) + "/" + relative : relative;
}

// The msgids of a .pot file (singular ones; C escapes undone).
std::vector<std::string> MsgIds(const std::string& pot)
{
    std::vector<std::string> ids;
    std::string current;
    bool inId = false;
    auto unquote = [](const std::string& line, size_t from) {
        std::string out;
        const size_t open = line.find('"', from);
        const size_t close = line.rfind('"');
        for (size_t i = open + 1; i < close; ++i)
        {
            if (line[i] == '\\' && i + 1 < close)
            {
                const char c = line[++i];
                out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
            }
            else
                out += line[i];
        }
        return out;
    };
    size_t start = 0;
    while (start < pot.size())
    {
        size_t end = pot.find('\n', start);
        if (end == std::string::npos)
            end = pot.size();
        const std::string line = pot.substr(start, end - start);
        start = end + 1;
        // A line starting with msgid and a quote begins an id; "msgid_plural" does not match this
        // and ends the id instead, which keeps plural ids out.
        if (line.rfind("msgid \"", 0) == 0)
        {
            // From index 5 the search skips the keyword and finds the quote after the space.
            current = unquote(line, 5);
            inId = true;
        }
        else if (inId && line.rfind("\"", 0) == 0)
            current += unquote(line, 0);
        else if (inId)
        {
            // The empty msgid is the header entry and is not collected.
            if (!current.empty())
                ids.push_back(current);
            inId = false;
        }
    }
    return ids;
}

void Put32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += char((v >> (8 * i)) & 0xFF);
}

// A compiled catalogue (.mo, little-endian, no hash table) of these pairs.
std::string MoFile(const std::map<std::string, std::string>& pairs)
{
    const std::uint32_t n = std::uint32_t(pairs.size());
    // The header is seven 32-bit words (28 bytes); each table entry is a length and an offset (8
    // bytes); for n = 2 the tables start at 28 and 44 and the strings at 60.
    const std::uint32_t header = 28, originals = header, translations = originals + 8 * n;
    const std::uint32_t data = translations + 8 * n;
    std::string strings;
    std::string origTable, transTable;
    // std::map iterates in sorted key order, which keeps the originals table sorted for lookup
    // without a hash table.
    for (const auto& [id, text] : pairs)
    {
        Put32(origTable, std::uint32_t(id.size()));
        Put32(origTable, data + std::uint32_t(strings.size()));
        // Lengths exclude the terminating NUL, but offsets account for it; all ids come first,
        // then all translations.
        strings += id + '\0';
    }
    for (const auto& [id, text] : pairs)
    {
        Put32(transTable, std::uint32_t(text.size()));
        Put32(transTable, data + std::uint32_t(strings.size()));
        strings += text + '\0';
    }
    std::string out;
    // Writes the .mo magic number, revision 0, the count and the two table offsets, then a hash
    // table size of zero whose offset points at the strings.
    Put32(out, 0x950412de);
    Put32(out, 0);
    Put32(out, n);
    Put32(out, originals);
    Put32(out, translations);
    Put32(out, 0);
    Put32(out, data);
    return out + origTable + transTable + strings;
}

class FixedLoader : public wxTranslationsLoader
{
public:
    explicit FixedLoader(std::string mo) : m_Mo(std::move(mo)) {}
    wxMsgCatalog* LoadCatalog(const wxString& domain, const wxString& lang) override
    {
        // Only the text domain in language "xx" is served; every other request gets no catalogue.
        if (lang != "xx" || domain != dxTEXT_DOMAIN)
            return nullptr;
        // The buffer does not own m_Mo, so the catalogue reads the loader's string, which must
        // stay alive as long as the catalogue does.
        return wxMsgCatalog::CreateFromData(wxScopedCharBuffer::CreateNonOwned(m_Mo.data(), m_Mo.size()), domain);
    }
    wxArrayString GetAvailableTranslations(const wxString&) const override
    {
        wxArrayString langs;
        langs.Add("xx");
        return langs;
    }

private:
    std::string m_Mo;
};

// Makes every text of the template come out changed (non-ASCII, spaces, the
// placeholders kept) while alive; English again afterwards.
class EverythingTranslated
{
public:
    EverythingTranslated()
    {
        std::map<std::string, std::string> pairs;
        // The header entry declares UTF-8 so the non-ASCII translations decode.
        pairs[""] = "Content-Type: text/plain; charset=UTF-8\n";
        for (const std::string& id : MsgIds(dxReadFileBytes(TestData("../po/kobli-setup.pot"))))
            pairs[id] = "\xC3\x9C " + id + " \xC3\xA4";
        // Leaves the header entry out of the count.
        m_Count = pairs.size() - 1;
        auto* translations = new wxTranslations();
        translations->SetLoader(new FixedLoader(MoFile(pairs)));
        translations->SetLanguage("xx");
        translations->AddCatalog(dxTEXT_DOMAIN);
        // wxTranslations::Set takes ownership of the object; the destructor's Set(nullptr) deletes
        // it and restores untranslated text.
        wxTranslations::Set(translations);
    }
    ~EverythingTranslated() { wxTranslations::Set(nullptr); }
    size_t Count() const { return m_Count; }

private:
    size_t m_Count = 0;
};

TEST(TranslatedFile, SaveAndLoadDoNotDependOnTheLanguage)
{
    dxTempDir dir;
    {
        dxKobli english;
        // Saved before the catalogue exists, this file is the English reference.
        ASSERT_TRUE(dxSaveConfiguration(english, dir.File("english.kob")).Ok());
    }
    EverythingTranslated catalogue;
    // A pot file that is missing or nearly empty would leave too few translated texts to prove
    // anything.
    ASSERT_GT(catalogue.Count(), 50u) << "po/kobli-setup.pot missing or empty";
    // The catalogue is in use: the labels the .kob names once came from are changed.
    ASSERT_EQ(wxGetTranslation("Universe ID"), wxString::FromUTF8("\xC3\x9C Universe ID \xC3\xA4"));

    dxKobli translated;
    ASSERT_NE(translated.m_Port1UniverseId.GetLabel(), "Universe ID");
    const dxConfigResult saved = dxSaveConfiguration(translated, dir.File("translated.kob"));
    ASSERT_TRUE(saved.Ok()) << saved.message;
    EXPECT_EQ(dxReadFileBytes(dir.File("translated.kob")), dxReadFileBytes(dir.File("english.kob")));

    // Both golden files are located through TestData.
    for (const char* golden : {"config/default.kob", "../fuzz/corpus/fuzz_config_load/default.kob"})
    {
        dxKobli loaded;
        const dxConfigResult result = dxLoadConfiguration(loaded, TestData(golden));
        EXPECT_TRUE(result.Ok()) << golden << ": " << result.message;
    }
    // A changed file too, loaded back under the catalogue, keeps every value.
    translated.m_Port2UniverseId.SetValue(100);
    translated.m_DeviceName.SetValue("Stage left");
    ASSERT_TRUE(dxSaveConfiguration(translated, dir.File("changed.kob")).Ok());
    dxKobli again;
    ASSERT_TRUE(dxLoadConfiguration(again, dir.File("changed.kob")).Ok());
    EXPECT_EQ(again.m_Port2UniverseId.GetValue(), 100u);
    EXPECT_EQ(again.m_DeviceName.GetValue(), "Stage left");
}

}  // namespace
