// VirtualKey: the Windows virtual-key values of KeyCode's virtual-key part.
//
// The platform window hands these values out for the keys it translates;
// controls compare a key code's GetVirtualKey with them.
#pragma once

#include <cstdint>

namespace SV::VirtualKey
{

// Gives names to Windows virtual-key numbers in ascending order, so that a key code can be
// compared without bare hexadecimal values. The constants hold no state, and being inline
// constexpr they can be included in many source files without duplicate definitions. Two runs are
// named only in part, the numeric keypad digits and the function keys, and the keys between are
// reached by adding an offset. Digits and letters have no constant because Windows uses their
// character codes, such as 0x41 for A.
inline constexpr uint32_t kLeftButton = 0x01;
inline constexpr uint32_t kRightButton = 0x02;
inline constexpr uint32_t kCancel = 0x03;
inline constexpr uint32_t kMiddleButton = 0x04;
inline constexpr uint32_t kBack = 0x08;
inline constexpr uint32_t kTab = 0x09;
inline constexpr uint32_t kClear = 0x0C;
inline constexpr uint32_t kReturn = 0x0D;
inline constexpr uint32_t kShift = 0x10;
inline constexpr uint32_t kControl = 0x11;
// The Alt key in Windows terms, not the context-menu key, which is kApps.
inline constexpr uint32_t kMenu = 0x12;
inline constexpr uint32_t kPause = 0x13;
inline constexpr uint32_t kCapital = 0x14;
inline constexpr uint32_t kEscape = 0x1B;
inline constexpr uint32_t kSpace = 0x20;
inline constexpr uint32_t kPrior = 0x21;
inline constexpr uint32_t kNext = 0x22;
inline constexpr uint32_t kEnd = 0x23;
inline constexpr uint32_t kHome = 0x24;
inline constexpr uint32_t kLeft = 0x25;
inline constexpr uint32_t kUp = 0x26;
inline constexpr uint32_t kRight = 0x27;
inline constexpr uint32_t kDown = 0x28;
inline constexpr uint32_t kSnapshot = 0x2C;
inline constexpr uint32_t kInsert = 0x2D;
inline constexpr uint32_t kDelete = 0x2E;
inline constexpr uint32_t kLeftWin = 0x5B;
inline constexpr uint32_t kRightWin = 0x5C;
inline constexpr uint32_t kApps = 0x5D;
// The keypad digits run on from here, so digit n is kNumpad0 + n: digit 5 is 0x65, and 9 is 0x69,
// just below kMultiply.
inline constexpr uint32_t kNumpad0 = 0x60;
inline constexpr uint32_t kMultiply = 0x6A;
inline constexpr uint32_t kAdd = 0x6B;
inline constexpr uint32_t kSeparator = 0x6C;
inline constexpr uint32_t kSubtract = 0x6D;
inline constexpr uint32_t kDecimal = 0x6E;
inline constexpr uint32_t kDivide = 0x6F;
// Function key n is kF1 + n - 1: F5 is 0x74, and F24 is 0x70 + 23 = 0x87, the constant below.
inline constexpr uint32_t kF1 = 0x70;
inline constexpr uint32_t kF24 = 0x87;
inline constexpr uint32_t kNumLock = 0x90;
inline constexpr uint32_t kScroll = 0x91;
// The sided values differ from kShift, kControl and kMenu, so a comparison with kShift alone does
// not match kLeftShift.
inline constexpr uint32_t kLeftShift = 0xA0;
inline constexpr uint32_t kRightShift = 0xA1;
inline constexpr uint32_t kLeftControl = 0xA2;
inline constexpr uint32_t kRightControl = 0xA3;
inline constexpr uint32_t kLeftMenu = 0xA4;
inline constexpr uint32_t kRightMenu = 0xA5;
// The characters beside these constants are those of the US layout; another layout may type
// different ones with the same value.
inline constexpr uint32_t kOem1 = 0xBA;    // ;:
inline constexpr uint32_t kOemPlus = 0xBB; // =+
inline constexpr uint32_t kOemComma = 0xBC;
inline constexpr uint32_t kOemMinus = 0xBD;
inline constexpr uint32_t kOemPeriod = 0xBE;
inline constexpr uint32_t kOem2 = 0xBF;   // /?
inline constexpr uint32_t kOem3 = 0xC0;   // `~
inline constexpr uint32_t kOem4 = 0xDB;   // [{
inline constexpr uint32_t kOem5 = 0xDC;   // \|
inline constexpr uint32_t kOem6 = 0xDD;   // ]}
inline constexpr uint32_t kOem7 = 0xDE;   // '"
inline constexpr uint32_t kOem102 = 0xE2; // the extra key of ISO keyboards

} // namespace SV::VirtualKey
