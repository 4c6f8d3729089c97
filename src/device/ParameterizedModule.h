// LParameterizedModule: the common base of every module of the parameter tree.
//
// The keyboard's settings are a flat list of numbered parameters (ids 0 to
// 9021 in the device).  A module covers one contiguous block of ids starting
// at its first id: a few parameters of its own at the start of the block and
// child modules at fixed offsets behind them.  The module kinds are generated
// from src/device/model/device_model.py: for every kind K an interface IK
// (layout, routing and broadcasts over the child getters) and a model class
// SV::LK (children, position check, own parameters and their defaults).
//
// Values are not kept in the modules: reads and writes climb the parent links
// to the root module, which keeps the value cache.
//
// Id ranges seen by a module:
//     0 and above    device parameters; a module answers for its block
//     -256 to -129   module-local ids: a private channel to the device
//                    communication, never stored
//     other < 0      messages of the root and the engine
//
// Not synchronised: the root module serialises value access; creation and
// placing happen on the thread that builds the tree.
#pragma once

#include "framework/objectbase/Exception.h"
#include "framework/objectbase/ParamRecords.h"
#include "framework/objectbase/RefCountedObject.h"
#include "framework/objectbase/Variant.h"

#include <cstddef>
#include <cstdint>

class LParameterizedModule : public virtual SV::LRefCountedObject
{
public:
    // First ids first + k * stride for k < count: one run of the positions at
    // which a generated kind may stand (relative to the root's first id).
    struct PositionRun
    {
        int32_t first;
        int32_t stride;
        int32_t count;
    };

    static constexpr int32_t FirstModuleLocalParamID = -256;
    static constexpr int32_t LastModuleLocalParamID = -129;

    explicit LParameterizedModule(int32_t ownParamCount) noexcept : mOwnParamCount(ownParamCount) {}

    LParameterizedModule(const LParameterizedModule&) = delete;
    LParameterizedModule& operator=(const LParameterizedModule&) = delete;

    // --- The table, in order -------------------------------------------------

    // Places the module: stores parent (not owned), first id and index.
    virtual void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index);
    // FindModule (id).
    virtual SV::RCPtr<LParameterizedModule> GetModuleForParamID(int32_t paramID);
    // The module that owns the id; the base (a leaf) answers itself.
    virtual SV::RCPtr<LParameterizedModule> FindModule(int32_t paramID);
    // Module-local ids and, for modules with own parameters, any id: passed to
    // the parent's SetParamValue (-1 without a parent).  A module without own
    // parameters throws "Logic Error" for an id that is not module-local.
    virtual SV::SVRESULT SetParamValueLocal(const SV::ParamDescriptor& descriptor, const SV::Variant& value,
                                            bool fromDevice);
    // The same test; then the parent's GetParamValue (empty without a parent).
    virtual SV::Variant GetParamValueLocal(const SV::ParamDescriptor& descriptor);
    // Passed to the parent (-1 / empty without one); the root stores and reads.
    virtual SV::SVRESULT SetParamValue(const SV::ParamDescriptor& descriptor, const SV::Variant& value,
                                       bool fromDevice);
    virtual SV::Variant GetParamValue(const SV::ParamDescriptor& descriptor);
    // The factory default of an own id; the base gives an empty value.
    virtual SV::Variant GetParamValueDefault(int32_t paramID);
    // Leaves do nothing; composites call their children in getter order.
    virtual void BroadcastEvent();
    virtual void BroadcastEvent2();
    // 1 for every module.
    virtual int32_t GetModuleFlag();
    // Both pass the request to the parent's ForwardRequestToParent; it ends at
    // the root.
    virtual void ForwardRequest(int32_t argument1, int32_t argument2, int32_t argument3, int32_t argument4);
    virtual void ForwardRequestToParent(int32_t argument1, int32_t argument2, int32_t argument3,
                                        int32_t argument4);
    // Passed to the parent (E_FAIL / empty without one).
    virtual SV::SVRESULT SetParamValueCached(const SV::ParamDescriptor& descriptor, const SV::Variant& value);
    virtual SV::Variant GetParamValueCached(const SV::ParamDescriptor& descriptor);

    // --- Placement -------------------------------------------------------------

    // The parent as a counted pointer; null at the top.
    SV::RCPtr<LParameterizedModule> GetParent() const;
    // The topmost module reached by the parent links (this module at the top).
    SV::RCPtr<LParameterizedModule> GetRoot();

    LParameterizedModule* GetParentModule() const noexcept { return mParent; }
    int32_t GetOwnParamCount() const noexcept { return mOwnParamCount; }
    int32_t GetFirstParamID() const noexcept { return mFirstParamID; }
    int32_t GetIndex() const noexcept { return mIndex; }

    // id - first id as an unsigned number: ids below the block are far beyond it.
    uint32_t GetParamOffset(int32_t paramID) const noexcept
    {
        return static_cast<uint32_t>(paramID) - static_cast<uint32_t>(mFirstParamID);
    }
    bool IsOwnParamID(int32_t paramID) const noexcept
    {
        return GetParamOffset(paramID) < static_cast<uint32_t>(mOwnParamCount);
    }
    static bool IsModuleLocalParamID(int32_t paramID) noexcept
    {
        return paramID >= FirstModuleLocalParamID && paramID <= LastModuleLocalParamID;
    }

protected:
    ~LParameterizedModule() override = default;

    // The parent's index (the number of the control that owns this module);
    // 0 without a parent.
    int32_t GetParentIndex() const noexcept { return mParent != nullptr ? mParent->mIndex : 0; }
    // The first id minus the topmost module's first id.
    int32_t GetRootRelativeFirstParamID() const noexcept;

    static bool IsInPositionRuns(int32_t position, const PositionRun* runs, size_t count) noexcept;

    // The model classes' SetParamValueLocal for a kind with own parameters:
    // module-local ids go to the root's device communication (or, from the
    // device, are answered with 1 at once), own ids go to the base operation,
    // any other id gives -1.
    SV::SVRESULT SetOwnParamValueLocal(const SV::ParamDescriptor& descriptor, const SV::Variant& value,
                                       bool fromDevice);
    // The model classes' SetParamValue and GetParamValue: the parent's, called
    // while a reference to the parent is held.
    SV::SVRESULT SetParamValueHoldingParent(const SV::ParamDescriptor& descriptor, const SV::Variant& value,
                                            bool fromDevice);
    SV::Variant GetParamValueHoldingParent(const SV::ParamDescriptor& descriptor);

    // A byte buffer of one byte (the value modulo 256) or of several bytes.
    static SV::Variant MakeByteValue(int64_t value);
    static SV::Variant MakeBytesValue(const uint8_t* bytes, uint32_t length);

    // The child's FindModule (id); null for an empty child.
    template <class T>
    static SV::RCPtr<LParameterizedModule> RouteTo(const SV::RCPtr<T>& child, int32_t paramID)
    {
        if (!child)
            return SV::RCPtr<LParameterizedModule>();
        return child->FindModule(paramID);
    }

    // The FindModule (id) of item `item` of a child array (an RCPtrArray);
    // null for an item that is missing or empty.
    template <class Array>
    static SV::RCPtr<LParameterizedModule> RouteToItem(const Array& items, uint32_t item, int32_t paramID)
    {
        if (item >= static_cast<uint32_t>(items.GetCount()))
            return SV::RCPtr<LParameterizedModule>();
        return RouteTo(items.GetItem(item), paramID);
    }

private:
    LParameterizedModule* mParent = nullptr;
    int32_t mOwnParamCount;
    int32_t mFirstParamID = 0;
    int32_t mIndex = 0;
};
