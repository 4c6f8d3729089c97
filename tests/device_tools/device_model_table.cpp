// device-model-table: prints the device model's whole id space as CSV,
// one line per id 0 to 9021 behind a header line:
//     id,length,default_hex,owner_class,param_name
#include "device/DeviceModelTable.h"

#include <exception>
#include <iostream>

int main()
{
    try
    {
        SV::WriteDeviceModelTable(std::cout, SV::BuildDeviceModelTable());
        std::cout.flush();
        return std::cout ? 0 : 1;
    }
    catch (const std::exception& error)
    {
        std::cerr << "device-model-table: " << error.what() << '\n';
        return 1;
    }
}
