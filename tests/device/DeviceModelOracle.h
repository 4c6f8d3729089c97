// Expected facts about the device model, written out by hand control by
// control: every id's owner, parameter name and default, and every class's
// set of accepted first ids.  Deliberately independent of the model
// description and its generator.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace DeviceOracle
{

struct Row
{
    std::vector<uint8_t> bytes;
    std::string owner;
    std::string name;
};

// 9,022 rows, index = id.
const std::vector<Row>& ExpectedRows();

// Class name ("LCCMode") -> the root-relative first ids it accepts.
const std::map<std::string, std::set<int32_t>>& ExpectedPositions();

} // namespace DeviceOracle
