#include "platform/window/KeyTranslatorGdk.h"

namespace SV::Platform
{

namespace
{

bool IsAsciiLetterKey(guint keyval)
{
    return (keyval >= 'a' && keyval <= 'z') || (keyval >= 'A' && keyval <= 'Z');
}

// A keyval of a non-Latin script (Cyrillic, Greek, Hebrew ... or a Unicode
// keyval): the key gives no letter virtual key by itself.
bool IsOtherScript(guint keyval)
{
    return (keyval > 0xFF && keyval < 0xFE00) || (keyval >= 0x1000100 && keyval <= 0x110FFFF);
}

guint KeyvalAt(GdkKeymap* keymap, guint keycode, GdkModifierType state, gint group)
{
    guint keyval = 0;
    if (!gdk_keymap_translate_keyboard_state(keymap, keycode, state, group, &keyval, nullptr, nullptr, nullptr))
        return 0;
    return keyval;
}

} // namespace

KeyEventInfo KeyEventFromGdk(const GdkEventKey* event)
{
    KeyEventInfo info;
    if (event == nullptr)
        return info;
    info.press = event->type == GDK_KEY_PRESS;
    info.keyval = event->keyval;
    info.hardwareKeycode = event->hardware_keycode;
    info.character = gdk_keyval_to_unicode(event->keyval);

    const GdkModifierType state = GdkModifierType(event->state);
    info.heldKnown = true;
    if ((state & GDK_SHIFT_MASK) != 0)
        info.heldBefore |= KeyEventInfo::kHeldShift;
    if ((state & GDK_CONTROL_MASK) != 0)
        info.heldBefore |= KeyEventInfo::kHeldCtrl;
    if ((state & GDK_MOD1_MASK) != 0)
        info.heldBefore |= KeyEventInfo::kHeldAlt;
    if ((state & (GDK_SUPER_MASK | GDK_MOD4_MASK | GDK_HYPER_MASK | GDK_META_MASK)) != 0)
        info.heldBefore |= KeyEventInfo::kHeldWin;

    GdkDisplay* display = event->window != nullptr ? gdk_window_get_display(event->window) : gdk_display_get_default();
    GdkKeymap* keymap = display != nullptr ? gdk_keymap_get_for_display(display) : nullptr;
    if (keymap == nullptr)
        return info;

    const guint keycode = event->hardware_keycode;
    info.level0Keyval = KeyvalAt(keymap, keycode, GdkModifierType(0), event->group);
    info.level1Keyval = KeyvalAt(keymap, keycode, GDK_SHIFT_MASK, event->group);
    if (IsOtherScript(info.level0Keyval))
    {
        // Shortcuts name Latin letters: take the key's letter from a Latin
        // group when the layout has one.
        GdkKeymapKey* keys = nullptr;
        guint* keyvals = nullptr;
        gint count = 0;
        if (gdk_keymap_get_entries_for_keycode(keymap, keycode, &keys, &keyvals, &count))
        {
            for (gint i = 0; i < count; ++i)
            {
                if (keys[i].level == 0 && IsAsciiLetterKey(keyvals[i]))
                {
                    info.level0Keyval = keyvals[i];
                    info.level1Keyval = KeyvalAt(keymap, keycode, GDK_SHIFT_MASK, keys[i].group);
                    break;
                }
            }
            g_free(keys);
            g_free(keyvals);
        }
    }

    // Levels 2 and 3 of a key are AltGr's (Shift and Num Lock choose only
    // between levels 0 and 1).
    gint level = 0;
    guint keyval = 0;
    if (gdk_keymap_translate_keyboard_state(keymap, keycode, state, event->group, &keyval, nullptr, &level, nullptr))
        info.altGrLevel = level >= 2 && keyval == event->keyval;
    return info;
}

} // namespace SV::Platform
