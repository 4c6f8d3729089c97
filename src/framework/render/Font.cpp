#include "framework/render/Font.h"

#include "framework/objectbase/StringOperations.h"
#include "framework/render/MeasuringRenderer.h"
#include "framework/render/Renderer.h"
#include "framework/runtime/ProgramStatics.h"

namespace SV
{

namespace
{
// Built just before the font-file list and the font map, which refer to
// fonts.
constexpr int kFontListStep = 3600;

ProgramStatic<RCPtrArray<LFont>> gFontList(kFontListStep, "font list");

// The serial of the last font made.
int32_t gLastUniqueID = 0;

bool SameFace(const WideString& a, const WideString& b)
{
    const char16_t* x = a.GetData();
    const char16_t* y = b.GetData();
    return x == y || CompareNoCase(x, y) == 0;
}
} // namespace

LFont::LFont(const WideString& face, float size, int32_t style)
    : face(face), size(size), style(style), uniqueID(++gLastUniqueID)
{
}

LFont::~LFont() = default;

RCPtrArray<LFont>& LFont::GetFontList()
{
    return gFontList.Get();
}

int LFont::Find(const WideString& face, float size, int32_t style)
{
    RCPtrArray<LFont>& list = GetFontList();
    for (int i = list.GetCount() - 1; i >= 0; --i)
    {
        const RCPtr<LFont>& font = list.GetItem(static_cast<unsigned>(i));
        if (font && font->size == size && font->style == style && SameFace(font->face, face))
            return i;
    }
    return -1;
}

RCPtr<LFont> LFont::GetFont(const WideString& face, float size, int32_t style)
{
    const int index = Find(face, size, style);
    RCPtrArray<LFont>& list = GetFontList();
    if (index >= 0)
        return list.GetItem(static_cast<unsigned>(index));
    RCPtr<LFont> font(new LFont(face, size, style));
    list.AddItem(font);
    return font;
}

void LFont::Measure()
{
    int32_t measuredHeight = 0;
    int32_t measuredAscent = 0;
    int32_t measuredDescent = 0;
    RCPtr<LMeasurementRenderer> renderer = GetMeasuringRenderer();
    if (renderer)
    {
        // The renderer takes the font by counted pointer; the caller's own
        // reference keeps it alive across this temporary one.
        RCPtr<LFont> self(this);
        if (renderer->GetFontMetrics(self, measuredHeight, measuredAscent, measuredDescent) < 0)
        {
            measuredHeight = 0;
            measuredAscent = 0;
            measuredDescent = 0;
        }
    }
    // A font that cannot be measured counts as measured at zero size, so
    // that it is not asked again on every use.
    if (measuredHeight < 0)
        measuredHeight = 0;
    height = measuredHeight;
    ascent = measuredAscent;
    descent = measuredDescent;
}

int32_t LFont::GetHeight()
{
    if (height == -1)
        Measure();
    return height;
}

int32_t LFont::GetAscent()
{
    if (height == -1)
        Measure();
    return ascent;
}

int32_t LFont::GetDescent()
{
    if (height == -1)
        Measure();
    return descent;
}

SVRESULT LFont::CanDestroy()
{
    RCPtrArray<LFont>* list = gFontList.Peek();
    if (list == nullptr)
        return E_FAIL;
    const int index = Find(face, size, style);
    if (index < 0 || list->GetItem(static_cast<unsigned>(index)).Get() != this)
        return E_FAIL;
    RCPtr<LFont> removed;
    list->RemoveItem(static_cast<unsigned>(index), removed);
    // removed's reference (the registry's) is released on return.
    return S_OK;
}

} // namespace SV
