// The property-list reader and the settings manager's typed getters on
// arbitrary bytes.
#include "framework/runtime/IniFileManager.h"
#include "framework/runtime/XNode.h"

#include <cstdio>
#include <string>
#include <unistd.h>

using namespace SV;

// The reader reports parse errors on stderr: run with -close_fd_mask=2 to
// keep the fuzzer's own output readable.

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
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
