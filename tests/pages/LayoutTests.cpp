#include "resources/Pictures.h"
#include "tests/pages/PageFixture.h"
#include "wizard/IPPanel.h"
#include "wizard/OptionsPanel.h"
#include "wizard/PortPanel.h"
#include "wizard/RemotePanel.h"

#include <wx/bitmap.h>
#include <wx/stattext.h>
#include <wx/tokenzr.h>

namespace {

class PageLayout : public PageTest
{
protected:
    // Every static text of the page is at least as wide as its longest line.
    void ExpectNoLabelCutOff(dxBasePanel* page)
    {
        Show(page);
        for (wxWindow* child : page->GetChildren())
        {
            auto* text = dynamic_cast<wxStaticText*>(child);
            if (!text)
                continue;
            wxStringTokenizer lines(text->GetLabel(), "\n");
            while (lines.HasMoreTokens())
            {
                const wxString line = lines.GetNextToken();
                EXPECT_GE(text->GetSize().x, text->GetTextExtent(line).x) << "'" << line << "' is cut off";
            }
        }
    }
};

// The field labels have a fixed column width; a longer label widens its column
// instead of wrapping into a hidden second line.
TEST_F(PageLayout, NoLabelIsCutOff)
{
    m_Kobli->m_IpAddress.SetValue("10.0.0.5");
    ExpectNoLabelCutOff(new dxIPPanel(Parent()));
    ExpectNoLabelCutOff(new dxOptionsPanel(Parent()));
    ExpectNoLabelCutOff(new dxRemotePanel(Parent()));
    ExpectNoLabelCutOff(new dxPortPanel(Parent(), 0, &m_Kobli->m_Port1Mode, &m_Kobli->m_Port1UniverseType,
                                        &m_Kobli->m_Port1UniverseId, wxBitmap(dxPort1PictureXpm())));
}

}  // namespace
