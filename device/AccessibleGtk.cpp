#include "device/Accessible.h"

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dataview.h>
#include <wx/listbox.h>
#include <wx/scrolwin.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include <dlfcn.h>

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

using Callback = void (*)(void*, void*);
using ForAll = void (*)(void*, Callback, void*);
using GetType = unsigned long (*)();
using IsA = int (*)(void*, unsigned long);

// A choice's inner button, which takes the keyboard (GTK keeps it out of the
// accessible tree, but reports the focus as its own); null when there is none. It
// sits in a box among the choice's internal children.
void* ChoiceButton(void* combo)
{
    static const auto forAll = Gtk<ForAll>("gtk_container_forall");
    static const auto toggleType = Gtk<GetType>("gtk_toggle_button_get_type");
    static const auto containerType = Gtk<GetType>("gtk_container_get_type");
    static const auto isA = Gtk<IsA>("g_type_check_instance_is_a");
    if (!forAll || !toggleType || !containerType || !isA)
        return nullptr;
    struct Search
    {
        unsigned long toggle;
        unsigned long container;
        void* found;
    } search{toggleType(), containerType(), nullptr};
    static Callback look = [](void* widget, void* data) {
        auto* s = static_cast<Search*>(data);
        if (s->found)
            return;
        if (isA(widget, s->toggle))
            s->found = widget;
        else if (isA(widget, s->container))
            forAll(widget, look, data);
    };
    forAll(combo, look, &search);
    return search.found;
}

// The widget that takes the keyboard: a combo box's entry, a choice's button, a list
// box's list (a table's likewise), else the control's own.
void* FocusWidget(wxWindow* control)
{
    static const auto binChild = Gtk<GetChild>("gtk_bin_get_child");
    void* widget = control->GetHandle();
    if (widget && dynamic_cast<wxChoice*>(control) && !dynamic_cast<wxComboBox*>(control))
        if (void* button = ChoiceButton(widget))
            return button;
    // A list box's tree view sits inside its scrolled window, as does a multi-line
    // field's text and the drawing area of a window that scrolls itself (a property grid).
    const auto* text = dynamic_cast<wxTextCtrl*>(control);
    if (widget && binChild &&
        (dynamic_cast<wxComboBox*>(control) || dynamic_cast<wxListBox*>(control) ||
         dynamic_cast<wxDataViewCtrl*>(control) || (text && text->IsMultiLine()) ||
         dynamic_cast<wxScrollHelper*>(control)))
        if (void* entry = binChild(widget))
            return entry;
    return widget;
}
}  // namespace

void dxSetAccessibleName(wxWindow* control, const wxString& name)
{
    static const auto getAccessible = Gtk<GetAccessible>("gtk_widget_get_accessible");
    static const auto setName = Gtk<SetName>("atk_object_set_name");
    if (!control || !getAccessible || !setName || !control->GetHandle())
        return;
    for (void* widget : {static_cast<void*>(control->GetHandle()), FocusWidget(control)})
        if (void* accessible = getAccessible(widget))
            setName(accessible, name.utf8_str());
}

void dxLabelByOwnText(wxWindow* control)
{
    static const auto getAccessible = Gtk<GetAccessible>("gtk_widget_get_accessible");
    static const auto binChild = Gtk<GetChild>("gtk_bin_get_child");
    using TypeForName = int (*)(const char*);
    using AddRelationship = int (*)(void*, int, void*);
    static const auto typeForName = Gtk<TypeForName>("atk_relation_type_for_name");
    static const auto addRelationship = Gtk<AddRelationship>("atk_object_add_relationship");
    if (!control || !control->GetHandle() || !getAccessible || !binChild || !typeForName || !addRelationship)
        return;
    // A relation of its own keeps GTK from looking for a label elsewhere.
    void* text = binChild(control->GetHandle());
    void* accessible = getAccessible(control->GetHandle());
    void* textAccessible = text ? getAccessible(text) : nullptr;
    if (accessible && textAccessible)
        addRelationship(accessible, typeForName("labelled-by"), textAccessible);
}

wxString dxGetAccessibleName(wxWindow* control)
{
    static const auto getAccessible = Gtk<GetAccessible>("gtk_widget_get_accessible");
    static const auto getName = Gtk<GetName>("atk_object_get_name");
    if (!control || !getAccessible || !getName || !control->GetHandle())
        return wxString();
    void* accessible = getAccessible(FocusWidget(control));
    const char* name = accessible ? getName(accessible) : nullptr;
    return name ? wxString::FromUTF8(name) : wxString();
}
