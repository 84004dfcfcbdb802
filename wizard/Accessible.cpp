#include "wizard/Accessible.h"

#include <wx/window.h>

#ifdef __WXGTK__
#include <dlfcn.h>
#endif

void dxSetAccessibleName(wxWindow* control, const wxString& name)
{
#ifdef __WXGTK__
    // The toolkit has no call for this on GTK (its accessibility classes are Windows
    // only), and GTK's own headers are not part of the build: the two ATK calls are
    // taken from GTK, which the toolkit has loaded already.
    using GetAccessible = void* (*)(void*);
    using SetName = void (*)(void*, const char*);
    static const auto getAccessible = reinterpret_cast<GetAccessible>(dlsym(RTLD_DEFAULT, "gtk_widget_get_accessible"));
    static const auto setName = reinterpret_cast<SetName>(dlsym(RTLD_DEFAULT, "atk_object_set_name"));
    if (!control || !getAccessible || !setName || !control->GetHandle())
        return;
    if (void* accessible = getAccessible(control->GetHandle()))
        setName(accessible, name.utf8_str());
#else
    (void)control;
    (void)name;
#endif
}
