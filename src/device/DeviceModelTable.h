// The whole id space of the model as a table: builds a device tree, places
// it at first id 0 and describes every id 0 to 9021 by its owner and default.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace SV
{

struct DeviceModelTableRow
{
    int32_t paramID = 0;
    std::vector<uint8_t> defaultBytes; // the default byte buffer
    std::string ownerClass;            // class of the module FindModule gives ("LCCMode")
    std::string paramName;             // the parameter's name within its module ("cc")
};

// One row per id of the device, in id order.
std::vector<DeviceModelTableRow> BuildDeviceModelTable();

// The CSV form: the header "id,length,default_hex,owner_class,param_name",
// then one line per row; the default in lower-case hexadecimal without
// separators.  Lines end in "\n".
void WriteDeviceModelTable(std::ostream& out, const std::vector<DeviceModelTableRow>& rows);

} // namespace SV
