#include "resources/Pictures.h"
#include "tests/pages/PageFixture.h"
#include "wizard/IPPanel.h"
#include "wizard/OptionsPanel.h"
#include "wizard/PortPanel.h"
#include "wizard/RemotePanel.h"

#include <wx/bitmap.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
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

// The address fields show the longest address whole, not only their labels.
TEST_F(PageLayout, AddressFieldsShowTheLongestAddressWhole)
{
    m_Kobli->m_IpAddress.SetValue("255.255.255.255");
    m_Kobli->m_SubnetMask.SetValue("255.255.255.255");
    dxIPPanel* page = Show(new dxIPPanel(Parent()));
    for (int id : {int(dxIPPanel::ID_IP), int(dxIPPanel::ID_MASK)})
    {
        auto* field = Find<wxTextCtrl>(page, id);
        ASSERT_NE(field, nullptr);
        // The text area is the field less its frame and padding: what the toolkit adds
        // around an empty text.
        const int frame = field->GetSizeFromTextSize(0).x;
        EXPECT_GE(field->GetSize().x - frame, field->GetTextExtent("255.255.255.255").x) << id;
    }
}

}  // namespace
