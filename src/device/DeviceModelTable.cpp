#include "device/DeviceModelTable.h"

#include "device/ModelInfo.h"
#include "device/generated/Device.h"

namespace SV
{

std::vector<DeviceModelTableRow> BuildDeviceModelTable()
{
    RCPtr<LDevice> device = LDevice::Create();
    device->SetFirstParamID(nullptr, 0, 0);

    std::vector<DeviceModelTableRow> rows;
    rows.reserve(static_cast<size_t>(IDevice::BlockSize));
    for (int32_t paramID = 0; paramID < IDevice::BlockSize; ++paramID)
    {
        DeviceModelTableRow row;
        row.paramID = paramID;
        RCPtr<LParameterizedModule> module = device->FindModule(paramID);
        if (module)
        {
            const Variant value = module->GetParamValueDefault(paramID);
            uint32_t size = 0;
            const uint8_t* data = value.GetType() == VariantType::Buffer ? value.GetData(size) : nullptr;
            if (data != nullptr)
                row.defaultBytes.assign(data, data + size);
            if (const ModuleKindInfo* info = FindModuleKindInfo(*module))
            {
                row.ownerClass = info->className;
                const uint32_t offset = module->GetParamOffset(paramID);
                if (offset < static_cast<uint32_t>(info->ownParamCount))
                    row.paramName = info->paramNames[offset];
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void WriteDeviceModelTable(std::ostream& out, const std::vector<DeviceModelTableRow>& rows)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string line;
    out << "id,length,default_hex,owner_class,param_name\n";
    for (const DeviceModelTableRow& row : rows)
    {
        line = std::to_string(row.paramID);
        line += ',';
        line += std::to_string(row.defaultBytes.size());
        line += ',';
        for (uint8_t byte : row.defaultBytes)
        {
            line += kDigits[byte >> 4];
            line += kDigits[byte & 0x0F];
        }
        line += ',';
        line += row.ownerClass;
        line += ',';
        line += row.paramName;
        line += '\n';
        out << line;
    }
}

} // namespace SV
