// What both preset screens do with their bank buttons and with the values a
// selection shows.
#pragma once

#include "framework/objectbase/RefCountedObject.h"

#include <array>
#include <cstdint>

namespace SV
{

class LButton;

// A screen's bank buttons "bank1" to "bank4", in bank order.
using BankButtons = std::array<RCPtr<LButton>, 4>;

// 1 to 4: the first bank button whose value is exactly 1.0; 0 when none is
// (a missing button counts as off).
int32_t ActiveBankOf(const BankButtons& buttons);

// Has the application's engine publish the values of count ids from first,
// so that the panels bound to them show them; nothing without an engine or
// with no ids.
void PublishParamRange(int32_t first, int32_t count);

} // namespace SV
