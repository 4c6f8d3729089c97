// Access to the pixels of an image held in memory, one row after another.
//
// GetRowLength is the distance from one row to the next, in pixels; it may be
// larger than the width when the buffer is a window onto a larger image.
// GetPixelAddress (x, y) gives the address of pixel (x, y); an implementation
// may answer null for a pixel outside the buffer or when it holds no pixels.
#pragma once

#include "framework/objectbase/RefCountedObject.h"

#include <cstdint>

namespace SV
{

template <typename PixelT>
class IPixelBuffer : public virtual LRefCountedObject
{
public:
    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;
    virtual int32_t GetRowLength() const = 0;
    virtual const PixelT* GetPixelAddress(int32_t x, int32_t y) const = 0;
    virtual PixelT* GetPixelAddress(int32_t x, int32_t y) = 0;

protected:
    ~IPixelBuffer() override = default;
};

} // namespace SV
