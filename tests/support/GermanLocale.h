// Scoped German locale (decimal comma) for the checks that numbers stay in the C locale.
#pragma once

#include "tests/support/GuiTest.h"

#include <memory>
#include <string>

// Switches every locale category to German (decimal comma) for its lifetime and
// restores the previous locale afterwards. When the system lacks the locale, it is
// compiled into a temporary folder with localedef. Ok() tells whether it is active.
class dxGermanLocale
{
public:
    dxGermanLocale();
    ~dxGermanLocale();
    dxGermanLocale(const dxGermanLocale&) = delete;
    dxGermanLocale& operator=(const dxGermanLocale&) = delete;
    bool Ok() const { return m_Ok; }

private:
    std::string m_Previous;
    std::string m_PreviousLocPath;
    bool m_HadLocPath = false;
    bool m_Ok = false;
    std::unique_ptr<dxTempDir> m_Dir;
};
