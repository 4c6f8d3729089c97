// The editor's own mouse cursors: the drag-and-drop cursors that the
// application answers for "UI_CURSOR_DROP_MOVE" and "UI_CURSOR_DROP_COPY"
// (cursor resources 102 and 103).
//
// Their pictures are embedded with the skin's images: the skin description
// declares resources/images/cursor_drop_move.svg and cursor_drop_copy.svg,
// the build rasterises each at 1x (32 x 32 px) and 2x, and the resources are
// named after the files ("CURSOR_DROP_MOVE_PNG", "CURSOR_DROP_MOVE_2X_PNG").
// The hot spot is the arrow's tip, given at 1x; double it for the 2x image.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace SV
{

struct EditorCursor
{
    int32_t resourceId;
    std::u16string_view name;     // the framework's cursor name
    std::u16string_view image;    // the 1x image resource
    std::u16string_view image2x;  // the 2x image resource
    int32_t hotSpotX;             // at 1x
    int32_t hotSpotY;
};

inline constexpr int32_t kEditorCursorSize = 32; // pixels at 1x

inline constexpr std::array<EditorCursor, 2> kEditorCursors = {{
    {102, u"UI_CURSOR_DROP_MOVE", u"CURSOR_DROP_MOVE_PNG", u"CURSOR_DROP_MOVE_2X_PNG", 1, 1},
    {103, u"UI_CURSOR_DROP_COPY", u"CURSOR_DROP_COPY_PNG", u"CURSOR_DROP_COPY_2X_PNG", 1, 1},
}};

// The row of a cursor name, or null for a name the editor does not draw.
constexpr const EditorCursor* FindEditorCursor(std::u16string_view name) noexcept
{
    for (const EditorCursor& cursor : kEditorCursors)
    {
        if (cursor.name == name)
            return &cursor;
    }
    return nullptr;
}

} // namespace SV
