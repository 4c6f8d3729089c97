// The skin reader on arbitrary bytes: a skin document loaded as the
// program's skin resource, after string tables that make font translations
// apply, the way the program loads its own (so image files are program
// resources too), and the loaded descriptors walked.  Then every top-level
// control of every skin loaded is built with its tree (every class as a
// plain control), laid out as a window's root control, painted into a small
// back buffer, hit-tested and torn down; no control may outlive its tree.
#include "framework/controlbase/Control.h"
#include "framework/controlbase/HeadlessApp.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/render/Font.h"
#include "framework/render/GDIRenderer.h"
#include "framework/skin/ControlFactory.h"
#include "framework/skin/ProgramResources.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

using namespace SV;

namespace
{

const char kStrings[] =
    "<?xml version=\"1.0\"?><t><Application Name=\"FuzzApp\"><StringTable ID=\"|FuzzApp\">"
    "<String ID=\"A\"><Locale LCID=\"9\">a</Locale></String></StringTable></Application></t>";

ProgramResource gResources[2] = {
    {"SVXML", "APP_STRINGS", reinterpret_cast<const unsigned char*>(kStrings),
     reinterpret_cast<const unsigned char*>(kStrings) + sizeof(kStrings) - 1},
    {"SVXML", "APP_SKINS", nullptr, nullptr},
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

// ---------------------------------------------------------------------------
// The control trees

class FuzzControl : public LControl
{
public:
    FuzzControl(const RCPtr<LControl>& parent, const WideString& name) : LControl(parent, name) {}

protected:
    ~FuzzControl() override = default;
};

constexpr int32_t kWidth = 64;
constexpr int32_t kHeight = 48;

void PaintTrees(const RCPtr<LControlFactory>& factory)
{
    const ControlDescriptorArray& skins = factory->GetSkinSet();
    RegisterEverySkinClass(*factory, &CreateControlOfClass<FuzzControl>);

    const int64_t alive = LControl::GetLiveCount();
    {
        RCPtr<LHeadlessApp> app(new LHeadlessApp(factory, {.commandLine = NarrowString("fuzz"),
                                                           .companyName = u"Fuzz",
                                                           .productName = u"Fuzz",
                                                           .applicationName = u"FuzzApp",
                                                           .mainControlName = u"mainControl",
                                                           .workArea = RectL(0, 0, 1920, 1080)}));
        app->SetDefaultFont(LFont::GetFont(WideString(u"Arial"), 9.0f, 0));
        RCPtr<LGDIRenderer> renderer = LGDIRenderer::Create();
        RCPtr<LRenderContextInfo> context;
        renderer->InitRenderContextInfo(RectL(0, 0, kWidth, kHeight), nullptr, false, context);
        // Active and focused, with the pointer over the middle.
        NullWindowServices platform(kWidth, kHeight);
        platform.pointer = PointT<int32_t>(kWidth / 2, kHeight / 2);
        RCPtr<LRootWindow> window = LRootWindow::Create(RCPtr<LRenderer>(renderer), &platform);
        for (int i = 0; i < skins.GetCount(); ++i)
        {
            factory->SetCurrentSkinIndex(i);
            const ControlDescriptorArray& tops = skins.GetItem(unsigned(i))->GetChildren();
            for (int t = 0; t < tops.GetCount(); ++t)
            {
                const RCPtr<LControlDescriptor>& top = tops.GetItem(unsigned(t));
                if (!top)
                    continue;
                try
                {
                    window->SetRootControlByName(top->GetName());
                }
                catch (const std::exception&)
                {
                    // A tree the program refuses to build.
                    continue;
                }
                const RCPtr<LControl> root = window->GetRootControl();
                if (!root)
                    continue;
                // Twice: the whole window, then the part a control dirties.
                for (int pass = 0; pass < 2; ++pass)
                {
                    RectRegion region;
                    window->TakeUpdateRegion(region);
                    context->updateRegion = region;
                    renderer->RenderStart(context);
                    window->PaintRegion(region);
                    renderer->RenderFinish(context);
                    if (!context->savedStates.empty())
                        __builtin_trap();
                    if (root->GetChildCount() > 0)
                    {
                        const RCPtr<LControl>& child = root->GetChild(0);
                        child->SetLookIndex(child->GetCurrentLookIndex() + 1, true);
                    }
                }
                const PointT<int32_t> points[] = {{0, 0}, {kWidth / 2, kHeight / 2}, {kWidth - 1, kHeight - 1},
                                                  {-1, -1}, {7, 41}};
                for (const PointT<int32_t>& p : points)
                {
                    PointT<int32_t> local;
                    const RCPtr<LControl> found = window->GetControlAtPoint(p, local, true);
                    if (found && !found->IsVisible(true))
                        __builtin_trap();
                }
            }
        }
        window->SetRootControl(nullptr);
        window = nullptr;
        app = nullptr;
    }
    if (LControl::GetLiveCount() != alive)
        __builtin_trap();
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
    // The program's resource folder: the strings (no framework strings),
    // then the skins, whose image files are looked up as resources.
    factory->Load(WideString(LControlFactory::kResourceFolder), 0x0409);
    // The same bytes once more: what is defined stays, skins are appended.
    factory->LoadSkins(WideString(u"::APP_SKINS"));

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

    PaintTrees(factory);
    return 0;
}
