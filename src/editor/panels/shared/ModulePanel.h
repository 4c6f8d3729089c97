// The machinery every panel of the two preset pages shares.
//
// A panel of the DAW and user pages is built the same way whatever it
// shows:
//   - a create function per class (CreateModulePanel<T>): construct with the
//     parent and the skin element's name, ApplyDescriptor, CreateChildren
//     (the children are complete before the parent's Initialize), Initialize
//     (its result is not checked; an exception releases the half-made
//     control and leaves), PostInitialize, then the created flag;
//   - Initialize starts with the base class's step and the class's own
//     handler table (TModulePanel::InitializeModulePanel), finds its
//     children by skin name (FindChildAs / RequireChild, which throws
//     "Runtime Error : Null Pointer : Cannot find child NAME"), registers
//     its handlers (RegisterOrThrow: "Failed Result"), then does its own
//     set-up and answers the base step's result;
//   - notifications go to the class's own table first, then to the tables
//     of LPanel, LScrollView and LControl, each only while the table exists
//     and the created flag is set; UnregisterNotification removes the entry
//     from every table on the way down;
//   - values come down by offset: the module twin's SetParamValueLocal
//     hands the value of id - first id to the parameter child of that
//     offset (ShowValueAtOffset); SetFirstParamID gives child k the
//     descriptor of first + offset k (BindParameterChildren);
//   - edits go up as byte buffers with the child's own descriptor
//     (SendEditUp, SendByteEdit) to the IRootModule face of the top control,
//     which hands them to the engine.  The root drops an edit whose
//     descriptor is the one it is applying from the engine at that moment,
//     so showing an engine value never sends it back (the echo rule).  A
//     panel without such a root above it (a panel in a window of its own)
//     drops the edit; an edit of a child not bound yet (id -1) is dropped;
//     a byte outside 0..127 is never sent (no "low eight bits" wrap);
//   - texts come from string tables named "parent class|name": "ITEM.nn"
//     and "TEXT.nnn" read by their place in sorted order
//     (GetSortedEntryText), "LABEL" and named entries read directly
//     (GetTableText), and a table text is formatted only when its
//     conversions match the arguments given (FormatTableText);
//   - the view panels show a channel byte in its short form ("G", "%d",
//     "O", "Z%d") inside the "CH: %s" label (ChannelShortForm).
//
// User-interface thread only.
#pragma once

#include "framework/controlbase/Control.h"
#include "framework/controlbase/Panel.h"
#include "framework/objectbase/Exception.h"
#include "framework/objectbase/ParamRecords.h"
#include "framework/objectbase/String.h"
#include "framework/objectbase/Variant.h"
#include "framework/runtime/NotificationHandler.h"
#include "framework/skin/StringTable.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <variant>

class IRootModule;

namespace SV
{

// Where an error was raised: the file and line of the call, filled in by the
// compiler as a default argument.  g++ and clang both offer these built-ins;
// the clang the sanitizer builds use has no SV::SourceLocation.
class SourceLocation
{
public:
    static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                            unsigned line = __builtin_LINE()) noexcept
    {
        return SourceLocation(file, line);
    }
    constexpr const char* file_name() const noexcept { return m_file; }
    constexpr unsigned line() const noexcept { return m_line; }

private:
    constexpr SourceLocation(const char* file, unsigned line) noexcept : m_file(file), m_line(line) {}
    const char* m_file;
    unsigned m_line;
};

// ---------------------------------------------------------------------------
// Error texts.

// The description of a missing child, followed by the child's skin name.
inline constexpr const char* kCannotFindChildText = "Cannot find child ";
// The description a header panel throws when its "label" child is missing.
inline constexpr const char* kCannotFindChildLabelText = "Couldn't find child label";
// The description the screens and hosts throw without a handler table.
inline constexpr const char* kCannotCreateHandlerText = "Cannot create notification handler";

// Throws "Runtime Error : Null Pointer : DESCRIPTION : FUNCTION : file :
// Line n" with the caller's source file and line.
[[noreturn]] void ThrowNullPointerAt(const std::string& description, const char* function,
                                     const SV::SourceLocation& where = SV::SourceLocation::current());
// The same with "Cannot find child " and the child's name.
[[noreturn]] void ThrowMissingChild(const WideString& childName, const char* function,
                                    const SV::SourceLocation& where = SV::SourceLocation::current());
// Throws "Failed Result : SVRESULT = ... : FUNCTION : file : Line n" for a
// negative result; nothing otherwise.
void ThrowIfFailedAt(SVRESULT result, const char* function,
                     const SV::SourceLocation& where = SV::SourceLocation::current());

// ---------------------------------------------------------------------------
// Creation and children.

// The create function of a panel class T (constructible from the parent
// control and the element's name): steps 1 to 8 of every panel's creation.
template <class T>
void CreateModulePanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                       const RCPtr<LControlDescriptor>& descriptor)
{
    CreateControlOfClass<T>(out, parent, descriptor);
}

// The direct child of that name, or null.
LControl* FindChildNamed(const LControl& parent, std::u16string_view name);

// The direct child of that skin name as class C; null when there is none or
// it is of another class.
// Panels look their children up on every value they show, so the lookup
// makes no string: a child's name is unique among its siblings, and the
// lists are short.
template <class C>
RCPtr<C> FindChildAs(const LControl& parent, const char16_t* name)
{
    return RCPtr<C>(dynamic_cast<C*>(FindChildNamed(parent, name)));
}

// The same, but a missing child (or one of another class) throws
// "Runtime Error : Null Pointer : Cannot find child NAME" naming function.
template <class C>
RCPtr<C> RequireChild(const LControl& parent, const char16_t* name, const char* function,
                      const SV::SourceLocation& where = SV::SourceLocation::current())
{
    RCPtr<C> child = FindChildAs<C>(parent, name);
    if (!child)
        ThrowMissingChild(WideString(name), function, where);
    return child;
}

// ---------------------------------------------------------------------------
// The class's own handler table and its place in the dispatch.

// Base is LPanel (most panels), LScrollView, or a class derived from them
// (LParameterChildPanel).  Derived names its handlers as members of its own.
template <class Derived, class Base = LPanel>
class TModulePanel : public Base
{
public:
    using HandlerTable = LNotificationHandler<Derived>;
    using HandlerFunction = typename HandlerTable::HandlerMemberFunction;

    TModulePanel(const RCPtr<LControl>& parent, const WideString& name) : Base(parent, name) {}

    // The class's own table first (while it exists and the created flag is
    // set), then the base class's chain.
    int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification) override
    {
        if (handlerTable && this->IsCreated())
        {
            const int handled = handlerTable->Dispatch(sender, notification);
            if (handled != 0)
                return handled;
        }
        return Base::ReceiveNotification(sender, notification);
    }

    // Removes the entry from the class's own table, then from the bases'.
    int UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor, const char16_t* idText) override
    {
        if (handlerTable)
            handlerTable->RemoveHandler(distributor, idText);
        return Base::UnregisterNotification(distributor, idText);
    }

    const RCPtr<HandlerTable>& GetHandlerTable() const noexcept { return handlerTable; }

protected:
    ~TModulePanel() override = default;

    // Steps 1 and 2 of Initialize: the base's Initialize (a negative result
    // is answered at once, with no table), then the class's handler table.
    // The base's result; tableMade tells whether the table exists (most
    // panels then answer E_FAIL, the selectors the base result).
    SVRESULT InitializeModulePanel(bool& tableMade)
    {
        tableMade = false;
        const SVRESULT result = Base::Initialize();
        if (IsFailedResult(result))
            return result;
        handlerTable = HandlerTable::Create(static_cast<Derived*>(this));
        tableMade = static_cast<bool>(handlerTable);
        return result;
    }

    // Steps 1 and 2 for a panel that cannot go on without its table: a
    // negative base result is answered at once, a missing table with
    // E_FAIL; otherwise then() runs and the base's result is answered.
    template <class Then> SVRESULT InitializeModulePanelThen(Then&& then)
    {
        bool tableMade = false;
        const SVRESULT result = InitializeModulePanel(tableMade);
        if (IsFailedResult(result))
            return result;
        if (!tableMade)
            return E_FAIL;
        then();
        return result;
    }

    // Registers function for idText from sender on the class's table; a
    // negative result throws "Failed Result" naming function.  Without a
    // table or sender nothing is registered (and nothing thrown).
    void RegisterOrThrow(HandlerFunction function, const RCPtr<LControl>& sender, const char16_t* idText,
                         const char* functionName,
                         const SV::SourceLocation& where = SV::SourceLocation::current())
    {
        if (!handlerTable || !sender)
            return;
        ThrowIfFailedAt(handlerTable->RegisterHandler(function, RCPtr<LNotificationDistributor>(sender), idText),
                        functionName, where);
    }

    // The first member of every panel class.
    RCPtr<HandlerTable> handlerTable;
};

// ---------------------------------------------------------------------------
// Parameter children.

// A child control that stands for one parameter: it keeps a descriptor,
// shows the byte buffer its owner hands down and sends the user's edits up
// with that descriptor.  The one-parameter control and the chord-note
// selector derive from it; a module panel uses its parameter children
// through these two operations only.
class LParameterChildPanel : public LPanel
{
public:
    LParameterChildPanel(const RCPtr<LControl>& parent, const WideString& name) : LPanel(parent, name) {}

    // Keeps a copy of the descriptor (id and qualifier) for every edit.
    virtual void SetParamDescriptor(const ParamDescriptor& descriptor) = 0;
    // Shows the value; E_FAIL, showing nothing, for a value of the wrong
    // size or out of range.
    virtual SVRESULT SetBufferValue(const Variant& value) = 0;

protected:
    ~LParameterChildPanel() override = default;
};

// Child k of the list gets the descriptor first + k (empty qualifier); null
// entries are skipped (their offset stays taken).
void BindParameterChildren(std::initializer_list<LParameterChildPanel*> children, int32_t firstParamID);

// Hands the value to the child of offset id - first id by SetBufferValue.
// True when the offset names a child of the list (even when the child
// refused the value); false, changing nothing, otherwise.
bool ShowValueAtOffset(std::initializer_list<LParameterChildPanel*> children, int32_t firstParamID,
                       const ParamDescriptor& descriptor, const Variant& value);

// ---------------------------------------------------------------------------
// The up road.

// The IRootModule face of the control's top control; null when the top
// control is no root module (a panel in a window of its own, a test
// window), or when the control is itself the top.
IRootModule* FindRootModule(const LControl& from);

// Sends an edit: NotifyChange (descriptor, value, 0) on the top control's
// IRootModule face, and its result.  Dropped with S_FALSE (1) when the
// descriptor's id is -1 (the child is not bound yet) or there is no root
// module above the control.  The root applies the echo rule.
SVRESULT SendEditUp(const LControl& from, const ParamDescriptor& descriptor, const Variant& value);

// A one-byte edit.  A byte outside 0..127 (the device's range) is never
// sent: E_INVALIDARG, nothing leaves.  Otherwise SendEditUp with a one-byte
// buffer.
SVRESULT SendByteEdit(const LControl& from, const ParamDescriptor& descriptor, int64_t byte);

// The one byte of a value as a signed number (-128..127): true for a byte
// buffer of exactly one byte; false (byte untouched) for any other value.
bool ReadSingleByte(const Variant& value, int32_t& byte);

// ---------------------------------------------------------------------------
// Texts.

// The text of id in the control's own string table ("parent class|name");
// empty when missing.
WideString GetTableText(const LControl& control, const char16_t* id);

// Entry n (from 0) of the table's entries in sorted id order ("ITEM.nn",
// "TEXT.nnn": the n-th id even where the resource lists it elsewhere).
// With a prefix, only the entries whose id begins with it count.  True and
// the text when there is such an entry; false (text untouched) otherwise,
// also for a null table or a negative n.
bool GetSortedEntryText(const RCPtr<LStringTable>& table, int32_t n, WideString& text,
                        const char16_t* prefix = u"");

// One argument of FormatTableText: a number for %d %i %u %x %X %c, a text
// for %s.
using FormatArgument = std::variant<int32_t, WideString>;

// The format with the arguments put in, printf-style (our locale-free
// formatter), when its conversions match the arguments one for one in
// count and kind; otherwise the format as it stands.  "%%" takes no
// argument.  Flags (- + blank # 0), a width and a precision are allowed; a
// "*", a length modifier or any other conversion does not match.  So one
// number given to "Bank %d, Button %d" gives "Bank %d, Button %d" back,
// never a number read from nowhere.
WideString FormatTableText(const WideString& format, std::initializer_list<FormatArgument> arguments);

// Whether FormatTableText would put the arguments in.
bool FormatMatches(const WideString& format, std::initializer_list<FormatArgument> arguments);

// The channel short form of a channel byte, read as a signed number: "G"
// for 0, the number for 1 to 16 and for negative values, "O" for 21, "Z"
// and the value less 16 for any other (17 to 20 give "Z1" to "Z4").
WideString ChannelShortForm(int32_t channelByte);

// The "CH: %s" label of a view: the format (the label's "LABEL") with the
// short form put in, by FormatTableText.
WideString FormatChannelLabel(const WideString& format, int32_t channelByte);

} // namespace SV
