// Small helpers of the editor resources' tests: narrow and wide text, a
// descriptor's path of names, and a list joined for a failure message.
#pragma once

#include "framework/objectbase/String.h"
#include "framework/objectbase/TextConversion.h"
#include "framework/skin/ControlDescriptor.h"

#include <set>
#include <string>

namespace ResourcesTest
{

inline std::string Narrow(const SV::WideString& text)
{
    const SV::NarrowString narrow = SV::NarrowFromWide(text);
    return std::string(narrow.GetData(), narrow.GetLength());
}

inline SV::WideString Wide(const std::string& text)
{
    return SV::WideFromNarrow(SV::NarrowString(text.c_str()));
}

// "mainControl/viewDevice/...": the names from the top control down.
inline std::string PathOf(const SV::LControlDescriptor* d)
{
    std::string path;
    for (; d && d->GetParent(); d = d->GetParent())
        path = Narrow(d->GetName()) + (path.empty() ? "" : "/" + path);
    return path;
}

inline std::string Join(const std::set<std::string>& names)
{
    std::string all;
    for (const std::string& n : names)
        all += (all.empty() ? "" : ", ") + n;
    return all;
}

} // namespace ResourcesTest
