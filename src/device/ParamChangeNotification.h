// The parameters of the engine's value notifications.
//
// "NID_PARAM_MODULE_STATE_CHANGE" carries either one changed value, an
// LParamValuePair (first: the ParamDescriptor, second: the value), or
// several, an LParamValuesWrapper (a ParamValues list of [value, id,
// qualifier] entries).  "NID_PARAM_MODULE_CHANGE_REQ" carries an
// LParamValuePair.  Receivers tell them apart with
// LNotification::GetParameterAs<...>.
//
// "NID_DEVICE_CONNECTION_STATE_CHANGE" carries an LHolder of the engine's
// DeviceConnectionState, "NID_REMOTE_DEVICE_LIST_CHANGE" an LHolder of
// unsigned int (the number of devices found).
#pragma once

#include "framework/containers/Pair.h"
#include "framework/objectbase/ParamRecords.h"
#include "framework/objectbase/RefCountedObject.h"
#include "framework/objectbase/Variant.h"

namespace SV
{

using LParamValuePair = LPair<ParamDescriptor, Variant, &ParamDescriptorToString>;
using LParamValuesWrapper = LWrapper<ParamValues>;
using LDeviceCountHolder = LHolder<unsigned int>;

} // namespace SV
