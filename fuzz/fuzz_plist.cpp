// The property-list reader and the settings manager's typed getters on
// arbitrary bytes, and the writer-reader round trip:
//  - a tree read from the input, written and read again, writes the same
//    bytes a second time;
//  - a name and a value made of arbitrary bytes (the input cut in two) are
//    written into a document that reads back with exactly those bytes.
// A broken round trip aborts.
#include "framework/runtime/IniFileManager.h"
#include "framework/runtime/XNode.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace SV;

// The reader reports parse errors on stderr: run with -close_fd_mask=2 to
// keep the fuzzer's own output readable.

namespace
{

std::string Written(const XNode& node)
{
    XNode::OutputString out;
    if (node.Write(out, XNode::WriteHeader) != 0)
        std::abort();
    return out.text;
}

// Writes root, reads the document back and checks that it writes the same.
// Returns the tree read back.
XNode* RoundTrip(const XNode& root)
{
    const std::string first = Written(root);
    XNode* again = XNode::ParseBytes(first, "round trip", nullptr);
    if (again == nullptr || Written(*again) != first)
        std::abort();
    return again;
}

void AnyTextRoundTrip(const uint8_t* data, size_t size)
{
    const size_t cut = size == 0 ? 0 : data[0] % size;
    const std::string name(reinterpret_cast<const char*>(data), cut);
    const std::string value(reinterpret_cast<const char*>(data) + cut, size - cut);
    XNode* root = new XNode(nullptr, XNode::TypeDictionary);
    XNode* entry = new XNode(root, XNode::TypeString);
    entry->SetName(name.c_str(), name.size());
    entry->SetString(value);
    XNode* data2 = new XNode(root, XNode::TypeData);
    data2->SetName("data");
    data2->SetTextBytes(value.data(), value.size());
    XNode* keyOnly = new XNode(root, XNode::TypeNone);
    keyOnly->SetName(value.c_str(), value.size());

    XNode* back = RoundTrip(*root);
    const XNode* entryBack = back->GetChild(0);
    const XNode* dataBack = back->GetChild(1);
    const XNode* keyBack = back->GetChild(2);
    if (back->GetChildCount() != (value.empty() ? 2u : 3u) || entryBack == nullptr || dataBack == nullptr ||
        entryBack->GetName() != name || entryBack->GetText() != value || dataBack->GetText() != value ||
        (!value.empty() && (keyBack == nullptr || keyBack->GetName() != value)))
        std::abort();
    XNode::Destroy(back);
    XNode::Destroy(root);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AnyTextRoundTrip(data, size);

    static std::string path = [] {
        char pattern[] = "/tmp/fuzz-plist-XXXXXX";
        int fd = mkstemp(pattern);
        close(fd);
        return std::string(pattern);
    }();

    XNode* root = XNode::ParseBytes(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz", nullptr);
    if (root != nullptr)
    {
        XNode::OutputString out;
        root->Write(out, XNode::WriteHeader | XNode::WriteAll | XNode::WriteAnnotate);
        XNode::Destroy(RoundTrip(*root));
        root->FindPath("1_0_0.CurrentSkinIndex", 0);
        root->FindPath("a[3].b", XNode::FindCreate);
        XNode::Destroy(root);
    }

    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    RCPtr<LIniFileManager> manager = LIniFileManager::Create();
    IniFileHandle handle = nullptr;
    if (manager->OpenFile(WideString(path.c_str()), WideString("1_0_0"), WideString("Fuzz"), handle) == 0)
    {
        int i = 0;
        WideString s;
        manager->GetInt(handle, WideString("CurrentSkinIndex"), 0, i);
        manager->GetString(handle, WideString("PresetLastFolderPath"), WideString(""), s);
        manager->GetChildCount(handle, WideString(""), i);
        manager->GetChildName(handle, WideString(""), 0, s);
        manager->GetArrayCount(handle, WideString("list"), i);
        manager->GetArrayString(handle, WideString("list"), 0, s);
        manager->CloseFile(handle, false);
    }
    return 0;
}
