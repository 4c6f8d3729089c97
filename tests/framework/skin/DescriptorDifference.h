// The first difference between two control-descriptor trees: what the skin
// tests compare when one tree must read exactly like another.
#pragma once

#include "framework/skin/ControlDescriptor.h"
#include "framework/skin/SkinDescriptors.h"
#include "framework/skin/StringTable.h"

#include <string>

namespace SkinTest
{

// Narrows a string for use in messages and comparisons; std::string takes its own copy of the
// characters, so the result does not depend on what ToNarrow returned staying alive.
inline std::string Narrow(const SV::WideString& text)
{
    return std::string(text.ToNarrow().GetData());
}

// Puts the compared properties into one string, so two skins read alike exactly when their strings
// are equal. A property left out here would go unnoticed by Difference. std::to_string prints six
// decimals: 9.5 gives 9.500000, and -0 gives -0.000000, which differs from 0.000000.
inline std::string DescribeSkin(const SV::LSkinDescriptor* skin)
{
    if (skin == nullptr)
        return "no skin";
    std::string text = "skin " + Narrow(skin->GetName()) + " font " + Narrow(skin->GetFontName()) + " " +
                       std::to_string(skin->GetFontSize()) + " " + std::to_string(skin->GetFontStyle()) +
                       (skin->GetFontInherits() ? " inherits" : "") +
                       (skin->GetFontSizeIsRelative() ? " relative" : "") + " looks ";
    // A look list counts by its name alone; its looks are not compared.
    text += skin->GetLookList() ? Narrow(skin->GetLookList()->GetName()) : "none";
    return text;
}

inline std::string DescribeParams(const SV::LStringTable* params)
{
    // A missing table reads "no params" and an empty one "params", so the two count as different.
    if (params == nullptr)
        return "no params";
    std::string text = "params";
    for (const auto& [id, value] : params->GetStrings())
        text += " " + Narrow(id) + "=" + Narrow(value);
    return text;
}

// The first difference between two descriptor trees, with its path; empty
// when they read alike.
inline std::string Difference(const SV::LControlDescriptor& a, const SV::LControlDescriptor& b, const std::string& path)
{
    const std::string here = path + "/" + Narrow(a.GetName());
    if (a.GetTypeName() != b.GetTypeName() || a.GetName() != b.GetName())
        return here + ": " + Narrow(a.GetTypeName()) + " vs " + Narrow(b.GetTypeName()) + " " +
               Narrow(b.GetName());
    if (DescribeSkin(a.GetSkin().Get()) != DescribeSkin(b.GetSkin().Get()))
        return here + ": " + DescribeSkin(a.GetSkin().Get()) + " vs " + DescribeSkin(b.GetSkin().Get());
    if (DescribeParams(a.GetCreateParams().Get()) != DescribeParams(b.GetCreateParams().Get()))
        return here + ": " + DescribeParams(a.GetCreateParams().Get()) + " vs " +
               DescribeParams(b.GetCreateParams().Get());
    const SV::LLayoutDescriptor* layoutA = a.GetLayoutDescriptor().Get();
    const SV::LLayoutDescriptor* layoutB = b.GetLayoutDescriptor().Get();
    // HasSameFields is reached only when layoutA is set, and the test before it has by then ruled
    // out a missing layoutB.
    if ((layoutA == nullptr) != (layoutB == nullptr) ||
        (layoutA != nullptr && !layoutA->HasSameFields(*layoutB)))
        return here + ": layouts differ";
    if (a.GetChildren().GetCount() != b.GetChildren().GetCount())
        return here + ": " + std::to_string(a.GetChildren().GetCount()) + " vs " +
               std::to_string(b.GetChildren().GetCount()) + " children";
    // The counts are equal here, so one index fits both trees.
    for (int i = 0; i < a.GetChildren().GetCount(); ++i)
    {
        const std::string inner =
            Difference(*a.GetChildren().GetItem(unsigned(i)), *b.GetChildren().GetItem(unsigned(i)), here);
        // The inner text already holds the full path, so it is passed up unchanged.
        if (!inner.empty())
            return inner;
    }
    return std::string();
}

} // namespace SkinTest
