// The start-up baseline: an empty frame of the main window's size and style that
// closes at the first idle moment after it has been shown, like --quit-when-shown.
#include "bench/support/FirstIdleApp.h"

namespace {
class BareApp : public dxFirstIdleApp
{
protected:
    void Fill(wxFrame*) override {}
};
}  // namespace

wxIMPLEMENT_APP(BareApp);
