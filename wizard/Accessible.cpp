#include "wizard/Accessible.h"

#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/window.h>

#ifdef __WXGTK__
#include <dlfcn.h>
#endif

#ifdef __WXGTK__
namespace {
// The toolkit has no call for this on GTK (its accessibility classes are Windows
// only), and GTK's own headers are not part of the build: the few ATK and GTK calls
// are taken from GTK, which the toolkit has loaded already.
template <typename F> F Gtk(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}
using GetAccessible = void* (*)(void*);
using SetName = void (*)(void*, const char*);
using GetName = const char* (*)(void*);
using GetChild = void* (*)(void*);

// The widget that takes the keyboard: a combo box's entry, a list box's list, else
// the control's own.
void* FocusWidget(wxWindow* control)
{
    static const auto binChild = Gtk<GetChild>("gtk_bin_get_child");
    void* widget = control->GetHandle();
    // A list box's tree view sits inside its scrolled window.
    if (widget && binChild && (dynamic_cast<wxComboBox*>(control) || dynamic_cast<wxListBox*>(control)))
        if (void* entry = binChild(widget))
            return entry;
    return widget;
}
}  // namespace
#endif

void dxSetAccessibleName(wxWindow* control, const wxString& name)
{
#ifdef __WXGTK__
    static const auto getAccessible = Gtk<GetAccessible>("gtk_widget_get_accessible");
    static const auto setName = Gtk<SetName>("atk_object_set_name");
    if (!control || !getAccessible || !setName || !control->GetHandle())
        return;
    for (void* widget : {static_cast<void*>(control->GetHandle()), FocusWidget(control)})
        if (void* accessible = getAccessible(widget))
            setName(accessible, name.utf8_str());
#else
    (void)control;
    (void)name;
#endif
}

wxString dxGetAccessibleName(wxWindow* control)
{
#ifdef __WXGTK__
    static const auto getAccessible = Gtk<GetAccessible>("gtk_widget_get_accessible");
    static const auto getName = Gtk<GetName>("atk_object_get_name");
    if (!control || !getAccessible || !getName || !control->GetHandle())
        return wxString();
    void* accessible = getAccessible(FocusWidget(control));
    const char* name = accessible ? getName(accessible) : nullptr;
    return name ? wxString::FromUTF8(name) : wxString();
#else
    return control ? control->GetName() : wxString();
#endif
}
