// Conveniences for application code.
#include "framework/controlbase/AppHelpers.h"

#include "framework/controlbase/FrameworkApp.h"
#include "framework/objectbase/WrapperStringable.h"
#include "framework/skin/StringTable.h"

namespace SV
{

// Looks up application strings, shows message boxes and wraps text as item objects, asking for the
// process-wide application on each call that needs it; a missing application, string table or id
// gives an empty text or 0, not an error.
WideString GetAppString(const WideString& id)
{
    WideString text;
    if (const LFrameworkApp* app = GetFrameworkApp())
    {
        if (const RCPtr<LStringTable>& strings = app->GetApplicationStrings())
        {
            // The reset keeps the result empty after a failed lookup, whatever GetString left in
            // text.
            if (!strings->GetString(id, text))
                text = WideString();
        }
    }
    return text;
}

WideString GetAppString(const char16_t* id)
{
    // A null id is looked up as the empty id.
    return GetAppString(WideString(id != nullptr ? id : u""));
}

int32_t ShowAppMessageBox(const WideString& text, const WideString& caption, uint32_t type)
{
    LFrameworkApp* app = GetFrameworkApp();
    if (app == nullptr)
        return 0;
    // The box may run a loop that changes the caller's strings.
    const WideString textCopy(text);
    const WideString captionCopy(caption);
    return app->MessageBox(textCopy, captionCopy, type);
}

RCPtr<LRefCountedObject> MakeTextItem(const WideString& text)
{
    return RCPtr<LRefCountedObject>(LWrapperStringable::Create(text));
}

} // namespace SV
