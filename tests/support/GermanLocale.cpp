#include "tests/support/GermanLocale.h"

#include <clocale>
#include <cstdlib>
#include <cstring>

dxGermanLocale::dxGermanLocale()
{
    const char* previous = std::setlocale(LC_ALL, nullptr);
    m_Previous = previous ? previous : "C";
    const char* locPath = std::getenv("LOCPATH");
    m_HadLocPath = locPath != nullptr;
    if (locPath)
        m_PreviousLocPath = locPath;

    // glibc's names, then the Windows C runtime's.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "de-DE", "German_Germany.1252"})
    {
        if (std::setlocale(LC_ALL, name))
        {
            m_Ok = true;
            break;
        }
    }
#ifndef _WIN32
    // Minimal systems ship no compiled locales; glibc reads LOCPATH on every
    // setlocale, so a locale compiled into a folder of our own is enough. The build
    // compiles one for the whole suite (KOBLI_TEST_LOCALES, about a second and a half
    // each time); without it, one is compiled into a temporary folder.
    const auto useLocPath = [](const std::string& dir) {
        setenv("LOCPATH", dir.c_str(), 1);
        return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    };
    if (!m_Ok)
    {
        if (const char* built = std::getenv("KOBLI_TEST_LOCALES"))
            m_Ok = useLocPath(built);
    }
    if (!m_Ok)
    {
        m_Dir = std::make_unique<dxTempDir>();
        const std::string dir = std::string(m_Dir->Path().utf8_str());
        const std::string command = "localedef -i de_DE -f UTF-8 '" + dir + "/de_DE.UTF-8' >/dev/null 2>&1";
        if (std::system(command.c_str()) == -1)
            return;
        m_Ok = useLocPath(dir);
    }
#endif
    m_Ok = m_Ok && std::strcmp(std::localeconv()->decimal_point, ",") == 0;
}

dxGermanLocale::~dxGermanLocale()
{
    std::setlocale(LC_ALL, m_Previous.c_str());
#ifndef _WIN32
    if (m_HadLocPath)
        setenv("LOCPATH", m_PreviousLocPath.c_str(), 1);
    else
        unsetenv("LOCPATH");
#endif
}
