// What the control fuzz targets share: the check that stops a run, a reader
// over the input's bytes, the clipboard another program fills with text
// from the input, and the headless application on a clock the input moves.
#pragma once

#include "framework/controlbase/ClipboardSystem.h"
#include "framework/controlbase/HeadlessApp.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace FuzzInput
{

using namespace SV;

// Stops the run where a condition does not hold.
inline void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Reads the input from the front; past its end every byte reads 0.
class Reader
{
public:
    Reader(const uint8_t* data, size_t size) : p(data), end(data + size) {}
    bool More() const { return p < end; }
    uint8_t Byte() { return p < end ? *p++ : 0; }
    // A UTF-16 code unit of two bytes, low byte first.
    char16_t Unit()
    {
        const uint16_t low = Byte();
        return char16_t(low | (uint16_t(Byte()) << 8));
    }
    // The next four bytes, low byte first.
    uint32_t Word()
    {
        uint32_t w = 0;
        for (int i = 0; i < 4; ++i)
            w |= uint32_t(Byte()) << (8 * i);
        return w;
    }
    // A double of the next eight bytes' bits, low byte first.
    double Raw()
    {
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits |= uint64_t(Byte()) << (8 * i);
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

private:
    const uint8_t* p;
    const uint8_t* end;
};

// The system clipboard in memory: texts only.
class MemoryClipboard : public IClipboardSystem
{
public:
    uint32_t sequence = 1;
    bool hasText = false;
    std::u16string text;

    uint32_t GetSequenceNumber() override { return sequence; }
    bool HasPrivateMarker() override { return false; }
    bool HasText() override { return hasText; }
    bool GetText(WideString& out) override
    {
        if (!hasText)
            return false;
        out = WideString(text.c_str(), uint32_t(text.size()));
        return true;
    }
    SVRESULT SetText(const WideString& value) override
    {
        text.assign(value.GetData(), value.GetLength());
        hasText = true;
        return S_OK;
    }
    SVRESULT SetPrivateMarker() override { return E_FAIL; }
    void OtherProgramPuts(const std::u16string& value)
    {
        text = value;
        hasText = true;
        ++sequence;
    }
};

// The headless application "Fuzz" with the main control "root", its clock
// at ticks milliseconds.
class FuzzApp : public LHeadlessApp
{
public:
    explicit FuzzApp(const RCPtr<LControlFactory>& factory)
        : LHeadlessApp(factory, {.commandLine = NarrowString("fuzz"),
                                 .companyName = u"Sorvane",
                                 .productName = u"Fuzz",
                                 .applicationName = u"Fuzz",
                                 .mainControlName = u"root",
                                 .versionString = u"1.0"})
    {
    }
    uint32_t ticks = 0;
    double GetTime() override { return ticks / 1000.0; }
    uint32_t GetTickCount() override { return ticks; }

protected:
    ~FuzzApp() override = default;
};

} // namespace FuzzInput
