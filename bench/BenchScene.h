// What the headless control benchmarks share: skin and string-table
// documents registered as program resources, the benchmark application, and
// a listener that counts.
#pragma once

#include "framework/controlbase/HeadlessApp.h"
#include "framework/objectbase/String.h"
#include "framework/runtime/NotificationCenter.h"
#include "framework/skin/ControlFactory.h"
#include "framework/skin/ProgramResources.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace BenchScene
{

using namespace SV;

// Registers text as the program resource "SVXML" name for the rest of the
// process (the resource tables point into the text, so it is kept here); a
// name registered before keeps its first text.
inline void RegisterDocument(const char* name, const std::string& text)
{
    struct Entry
    {
        std::string text;
        ProgramResource resource;
        ProgramResourceTable table{&resource, 1};
    };
    static std::deque<Entry> entries;
    for (const Entry& known : entries)
    {
        if (std::string_view(known.resource.name) == name)
            return;
    }
    Entry& entry = entries.emplace_back();
    entry.text = text;
    const auto* begin = reinterpret_cast<const unsigned char*>(entry.text.data());
    entry.resource = ProgramResource{"SVXML", name, begin, begin + entry.text.size()};
    RegisterProgramResources(entry.table);
}

// The benchmark application (LHeadlessApp or a class of it) over factory,
// with mainControl as its main control.
template <class App = LHeadlessApp>
RCPtr<App> CreateApp(const RCPtr<LControlFactory>& factory, const char16_t* mainControl)
{
    return RCPtr<App>(new App(factory, {.commandLine = NarrowString("bench"),
                                        .companyName = u"Sorvane",
                                        .productName = u"Bench",
                                        .applicationName = u"Bench",
                                        .mainControlName = mainControl,
                                        .versionString = u"1.0"}));
}

// Counts what it receives.
class CountingListener : public LNotificationClient
{
public:
    int ReceiveNotification(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&) override
    {
        ++received;
        return 0;
    }
    int64_t received = 0;

protected:
    ~CountingListener() override = default;
};

} // namespace BenchScene
