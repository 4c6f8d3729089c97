// The skin reader on arbitrary bytes: a skin document loaded as the
// program's skin resource, after string tables that make font translations
// apply, and the loaded descriptors walked.
#include "framework/skin/ControlFactory.h"
#include "framework/skin/ProgramResources.h"

#include <cstdint>
#include <cstring>

using namespace SV;

namespace
{

const char kStrings[] =
    "<?xml version=\"1.0\"?><t><Application Name=\"FuzzApp\"><StringTable ID=\"|FuzzApp\">"
    "<String ID=\"A\"><Locale LCID=\"9\">a</Locale></String></StringTable></Application></t>";

ProgramResource gResources[2] = {
    {"SVXML", "FUZZ_STRINGS", reinterpret_cast<const unsigned char*>(kStrings),
     reinterpret_cast<const unsigned char*>(kStrings) + sizeof(kStrings) - 1},
    {"SVXML", "FUZZ_SKINS", nullptr, nullptr},
};
const ProgramResourceTable gTable = {gResources, 2};

void Walk(const LControlDescriptor& descriptor, int depth)
{
    if (const RCPtr<LLayoutDescriptor>& layout = descriptor.GetLayoutDescriptor())
    {
        PositionSpec position;
        SizeSpec size;
        layout->GetAxisSpecs(depth & 1, position, size);
        RCPtr<LLayoutDescriptor> copy = layout->Clone();
        if (!(copy->GetPosition(0) == layout->GetPosition(0)))
            __builtin_trap();
    }
    if (const RCPtr<LStringTable>& params = descriptor.GetCreateParams())
    {
        Array<StringEntry> entries;
        params->GetSortedEntries(entries);
    }
    if (const RCPtr<LSkinDescriptor>& skin = descriptor.GetSkin())
    {
        if (const RCPtr<LLookList>& looks = skin->GetLookList())
            for (int i = 0; i < looks->GetCount(); ++i)
                if (const RCPtr<LLookDescriptor>& look = looks->GetItem(unsigned(i)))
                    look->GetDockedParts().GetCount();
    }
    const ControlDescriptorArray& children = descriptor.GetChildren();
    for (int i = 0; i < children.GetCount(); ++i)
    {
        const LControlDescriptor& child = *children.GetItem(unsigned(i));
        if (child.GetParent() != &descriptor)
            __builtin_trap();
        Walk(child, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RegisterProgramResources(gTable);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    gResources[1].begin = data;
    gResources[1].end = data + size;

    RCPtr<LControlFactory> factory = LControlFactory::Create(WideString(u"Fuzz"));
    factory->LoadStringTables(WideString(u"::FUZZ_STRINGS"), WideString(u"::NONE"), 0x0409);
    factory->LoadSkins(WideString(u"::FUZZ_SKINS"));
    // The same bytes once more: what is defined stays, skins are appended.
    factory->LoadSkins(WideString(u"::FUZZ_SKINS"));

    for (int i = 0; i < factory->GetSkinSet().GetCount(); ++i)
    {
        factory->SetCurrentSkinIndex(i);
        Walk(*factory->GetSkinSet().GetItem(unsigned(i)), 0);
        WideString face;
        float fontSize = 0;
        int32_t style = 0;
        factory->GetSkinFont(face, fontSize, style);
        const RCPtr<LControlDescriptor>& found = factory->FindSkinDescriptor(WideString(u"mainControl"));
        if (found)
            factory->CloneDescriptor(found, LLayoutDescriptor::Create(), WideString(u"copy"));
    }
    for (const auto& entry : factory->GetParts())
        entry.second->GetImage().IsEmpty();

    // The reader's frame directly, with the bytes taken as zero-terminated
    // text when they hold a zero byte.
    if (size > 0 && std::memchr(data, 0, size) != nullptr)
        factory->ParseXML(data, 0);
    return 0;
}
