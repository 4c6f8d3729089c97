// ScratchVariant: a Variant that keeps small owned values in bytes of its
// own, so that decoding thousands of one-byte values one after the other
// allocates nothing.  Larger values take the heap as usual.
//
// The bytes are reused by the next value set on the object; a value read
// from it must not outlive that.  Copies made from it (Assign) are ordinary
// values with storage of their own.
#pragma once

#include "framework/objectbase/Variant.h"

#include <cstdint>

namespace SV
{

class ScratchVariant : public Variant
{
public:
    ScratchVariant() = default;
    ScratchVariant(const ScratchVariant&) = delete;
    ScratchVariant& operator=(const ScratchVariant&) = delete;
    // Released here, while this class's FreeStorage still answers.
    ~ScratchVariant() override { ReleaseStorage(); }

    uint8_t* AllocateStorage(uint32_t n) override
    {
        return n <= sizeof mScratch ? mScratch : Variant::AllocateStorage(n);
    }
    void FreeStorage(uint8_t* p) override
    {
        if (p != mScratch)
            Variant::FreeStorage(p);
    }

private:
    alignas(8) uint8_t mScratch[16];
};

} // namespace SV
