/*
 * Gives the main window's controls the accessible names and descriptions from the form's tables.
 * The constructor collects a name from the accessible-name table and a description from the
 * tooltip table for each control id. It then subclasses each control it finds and attaches a heap
 * copy of those texts. When Active Accessibility sends WM_GETOBJECT for the client object, the
 * subclass procedure wraps the control's standard object in NamedAccessible. That wrapper answers
 * the name and description itself and passes the other IDispatch and IAccessible calls on to the
 * standard object. Each copy of the texts is freed when its control gets WM_NCDESTROY.
 */
#include "ui/win32/control_accessibility.h"

#include <commctrl.h>
#include <oleacc.h>

#include <map>
#include <string>
#include <string_view>

#include "ui/form/accessible_names.h"
#include "ui/form/tool_tips.h"
#include "unicode/utf16_text.h"

#include "ui/win32/control_names.h"

namespace qx::win32 {
namespace {

// A control's name and description; empty for what the control says itself.
struct ControlTexts {
    std::wstring name;
    // Filled from the tooltip table, while the name comes from the accessible-name table; a
    // control found in only one table has the other text empty.
    std::wstring description;
};

// The standard object of a control with the name and description set here.
// Interfaces are named by __uuidof: MinGW's oleacc import library gives
// IID_IAccessible as an import, not as the GUID.
class NamedAccessible final : public IAccessible {
public:
    // Takes over the one reference to `standard` that the caller got from
    // CreateStdAccessibleObject, and the destructor releases it. The count starts at one, and the
    // creator must release that reference.
    NamedAccessible(IAccessible* standard, const ControlTexts& texts) : standard_(standard), texts_(texts) {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object)
            return E_POINTER;
        // All three identities give the same pointer, so a client that asks for IUnknown or
        // IDispatch still reaches the overridden name and description.
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible)) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        // The standard object's children and window are its own.
        if (iid == __uuidof(IEnumVARIANT) || iid == __uuidof(IOleWindow))
            return standard_->QueryInterface(iid, object);
        *object = nullptr;
        // Any other interface is refused, and the out pointer is cleared as COM requires.
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
    ULONG STDMETHODCALLTYPE Release() override {
        // The decremented value is taken from the interlocked call rather than reread from the
        // field, so only the call that reaches zero deletes the object and releases the standard
        // one.
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        return standard_->GetTypeInfoCount(count);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return standard_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override {
        return standard_->GetIDsOfNames(iid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* parameters,
                                     VARIANT* result, EXCEPINFO* exception, UINT* badArgument) override {
        return standard_->Invoke(id, iid, locale, flags, parameters, result, exception, badArgument);
    }

    // IAccessible: the name and description of the control itself are ours.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        // Only the control itself (CHILDID_SELF) gets the table's text. Children, such as the
        // items of a list box, keep the answers of the standard object, and so does the control
        // when its table text is empty.
        if (isSelf(child) && !texts_.name.empty())
            return give(texts_.name, name);
        return standard_->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        if (isSelf(child) && !texts_.description.empty())
            return give(texts_.description, description);
        return standard_->get_accDescription(child, description);
    }

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        return standard_->get_accParent(parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
        return standard_->get_accChildCount(count);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        return standard_->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return standard_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return standard_->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return standard_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return standard_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
        return standard_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return standard_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return standard_->get_accFocus(child); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        return standard_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return standard_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
        return standard_->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                          VARIANT child) override {
        return standard_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
        return standard_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG left, LONG top, VARIANT* child) override {
        return standard_->accHitTest(left, top, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return standard_->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return standard_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return standard_->put_accValue(child, value);
    }

private:
    // Private, so the object ends only through Release once the last reference is gone.
    ~NamedAccessible() { standard_->Release(); }

    // A VARIANT of another type, such as VT_EMPTY, does not count as self, so the call goes on to
    // the standard object.
    static bool isSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }
    // Makes a fresh BSTR of exactly the text's length, which the caller then owns. A null out
    // pointer gives E_POINTER and a failed allocation gives E_OUTOFMEMORY.
    static HRESULT give(const std::wstring& text, BSTR* out) {
        if (!out)
            return E_POINTER;
        *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        return *out ? S_OK : E_OUTOFMEMORY;
    }

    LONG references_ = 1;
    IAccessible* const standard_;  // owned
    const ControlTexts texts_;     // a copy: a screen reader may keep the object
};

// `data` is the ControlTexts the constructor allocated, and this subclass owns it until
// WM_NCDESTROY; `id` is the subclass id 0 given at SetWindowSubclass.
LRESULT CALLBACK accessibleControlProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                                            UINT_PTR id, DWORD_PTR data) {
    auto* texts = reinterpret_cast<ControlTexts*>(data);
    switch (message) {
        case WM_GETOBJECT:
            // Only the client object is replaced; other object ids, such as the window frame, go
            // to DefSubclassProc. The id is compared as a 32-bit LONG because OBJID_CLIENT is
            // negative.
            if (static_cast<LONG>(lParam) == OBJID_CLIENT) {
                IAccessible* standard = nullptr;
                if (SUCCEEDED(CreateStdAccessibleObject(control, OBJID_CLIENT, __uuidof(IAccessible),
                                                        reinterpret_cast<void**>(&standard)))) {
                    // Each request gets a new wrapper that holds its own copy of the texts, so the
                    // wrapper can outlive the subclass and the ControlTexts it was made from.
                    auto* named = new NamedAccessible(standard, *texts);
                    const LRESULT result = LresultFromObject(__uuidof(IAccessible), wParam, named);
                    // LresultFromObject takes its own reference for the client, so the creator's
                    // initial reference is dropped here. If the standard object can't be made, the
                    // message falls through to the default handling.
                    named->Release();
                    return result;
                }
            }
            break;
        case WM_NCDESTROY:
            // The subclass is removed before the texts are deleted, so no later message reaches
            // this procedure holding the freed pointer.
            RemoveWindowSubclass(control, accessibleControlProcedure, id);
            delete texts;
            break;
        default:
            break;
    }
    return DefSubclassProc(control, message, wParam, lParam);
}

}  // namespace

ControlAccessibility::ControlAccessibility(HWND window) {
    // COM is started on this thread because the objects are handed out through it. A failed start,
    // such as RPC_E_CHANGED_MODE on a thread already in another apartment, leaves comStarted_
    // false, and then the destructor does not uninitialize.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    comStarted_ = SUCCEEDED(com);
    // Ordered by control id, this map merges both tables, so a control in both gets one
    // ControlTexts holding both texts. Names that controlNamed does not know are dropped.
    std::map<int, ControlTexts> texts;
    for (const qx::form::AccessibleName& named : qx::form::kMainWindowAccessibleNames)
        if (const auto id = controlNamed(named.control))
            texts[*id].name = qx::unicode::widen(named.name);
    for (const qx::form::ToolTip& tip : qx::form::kMainWindowToolTips)
        if (const auto id = controlNamed(tip.control))
            texts[*id].description = qx::unicode::widen(tip.text);
    // Ids with no control in the window (GetDlgItem gives null) allocate nothing; each control
    // that is found gets its own moved-out copy.
    for (auto& [id, each] : texts)
        if (HWND control = GetDlgItem(window, id))
            SetWindowSubclass(control, accessibleControlProcedure, 0,
                              reinterpret_cast<DWORD_PTR>(new ControlTexts(std::move(each))));
}

ControlAccessibility::~ControlAccessibility() {
    // This balances only a successful start; the subclasses and their texts end with the controls,
    // not here.
    if (comStarted_)
        CoUninitialize();
}

}  // namespace qx::win32
