// Notification ids.
//
// Every event of the program is named by a wide text beginning "NID_".  The
// text is interned once per process: the id is the address of the characters
// of the interned copy, so it is stable for the life of the process and two
// ids are equal exactly when the pointers are equal.  Interning is
// case-sensitive ("NID_IDLE" and "nid_idle" are two ids).  A null pointer is
// "no id"; an empty text never becomes an id.
//
// The id table and the notification pool (Notification.h) are guarded by one
// process-wide re-entrant lock, GetNotificationLock().  It is a leaf lock: it
// may be taken while a distributor's or a pool's lock is held, never the other
// way round.
//
// The NID_* constants below are the catalogue of every id text the program
// raises or listens to.  They are texts, not ids: intern one (or pass it to
// LNotification::Create / RegisterNotification, which intern it) to get the id.
#pragma once

#include "framework/objectbase/Locks.h"

#include <cstddef>
#include <string_view>

namespace SV
{

// An interned notification id: the address of the interned characters.
using NotificationId = const char16_t*;

// The id of a text; null for a null or empty text.  An id passed in again is
// returned as it is, without comparing text.  Any thread.
NotificationId InternNotificationId(const char16_t* text);

// The id of a text when it has been interned already, else null; never adds
// to the table.  Any thread.
NotificationId FindNotificationId(const char16_t* text);

// The text of an id; the empty text for null or for a pointer that is not an
// id.  The view stays valid for the life of the process.  Any thread.
std::u16string_view GetNotificationIdText(NotificationId id);

// True when the pointer is an interned id.
bool IsNotificationId(const char16_t* pointer);

// Number of ids interned so far.
std::size_t GetNotificationIdCount();

// The process-wide lock of the id table and the notification pool.
Mutex& GetNotificationLock();

// ---------------------------------------------------------------------------
// The catalogue of ids.

// Bus, application and commands.
inline constexpr char16_t NID_IDLE[] = u"NID_IDLE";
inline constexpr char16_t NID_APP_EXIT_REQ[] = u"NID_APP_EXIT_REQ";
inline constexpr char16_t NID_EDIT_CUT_REQ[] = u"NID_EDIT_CUT_REQ";
inline constexpr char16_t NID_EDIT_COPY_REQ[] = u"NID_EDIT_COPY_REQ";
inline constexpr char16_t NID_EDIT_PASTE_REQ[] = u"NID_EDIT_PASTE_REQ";
inline constexpr char16_t NID_EDIT_DELETE_REQ[] = u"NID_EDIT_DELETE_REQ";
inline constexpr char16_t NID_BUTTON_TOGGLE_DIALOG_BUTTON[] = u"NID_BUTTON_TOGGLE_DIALOG_BUTTON";
inline constexpr char16_t NID_SET_STATUS_TEXT[] = u"NID_SET_STATUS_TEXT";

// Device model and MIDI (raised on worker threads).
inline constexpr char16_t NID_PARAM_MODULE_STATE_CHANGE[] = u"NID_PARAM_MODULE_STATE_CHANGE";
inline constexpr char16_t NID_PARAM_MODULE_CHANGE_REQ[] = u"NID_PARAM_MODULE_CHANGE_REQ";
inline constexpr char16_t NID_DEVICE_CONNECTION_STATE_CHANGE[] = u"NID_DEVICE_CONNECTION_STATE_CHANGE";
inline constexpr char16_t NID_REMOTE_DEVICE_LIST_CHANGE[] = u"NID_REMOTE_DEVICE_LIST_CHANGE";
inline constexpr char16_t NID_MIDI_DATA_CAPTURED[] = u"NID_MIDI_DATA_CAPTURED";
inline constexpr char16_t NID_MIDI_INPUT_DEVICE_CONNECTION_STATUS_CHANGED[] =
    u"NID_MIDI_INPUT_DEVICE_CONNECTION_STATUS_CHANGED";
inline constexpr char16_t NID_MIDI_OUTPUT_DEVICE_CONNECTION_STATUS_CHANGED[] =
    u"NID_MIDI_OUTPUT_DEVICE_CONNECTION_STATUS_CHANGED";

// Editor commands and preset files.
inline constexpr char16_t NID_MENU_FILE_SEND_PRESET_TO_DEVICE[] = u"NID_MENU_FILE_SEND_PRESET_TO_DEVICE";
inline constexpr char16_t NID_MENU_FILE_LOAD_PRESET_FROM_DEVICE[] = u"NID_MENU_FILE_LOAD_PRESET_FROM_DEVICE";
inline constexpr char16_t NID_MENU_FILE_LOAD_PRESET_FROM_FILE[] = u"NID_MENU_FILE_LOAD_PRESET_FROM_FILE";
inline constexpr char16_t NID_MENU_FILE_SAVE_PRESET_TO_FILE[] = u"NID_MENU_FILE_SAVE_PRESET_TO_FILE";
inline constexpr char16_t NID_MENU_FILE_EXIT_REQ[] = u"NID_MENU_FILE_EXIT_REQ";
inline constexpr char16_t NID_MENU_FILE_GLOBALSETTINGS_REQ[] = u"NID_MENU_FILE_GLOBALSETTINGS_REQ";
inline constexpr char16_t NID_MENU_FILE_EXPORT_BINARY_DATA[] = u"NID_MENU_FILE_EXPORT_BINARY_DATA";
inline constexpr char16_t NID_MENU_HELP_ABOUT_REQ[] = u"NID_MENU_HELP_ABOUT_REQ";
inline constexpr char16_t NID_MENU_HELP_OPEN_USER_GUIDE_REQ[] = u"NID_MENU_HELP_OPEN_USER_GUIDE_REQ";
inline constexpr char16_t NID_PRESETFILE_PRE_LOAD[] = u"NID_PRESETFILE_PRE_LOAD";
inline constexpr char16_t NID_PRESETFILE_POST_LOAD[] = u"NID_PRESETFILE_POST_LOAD";
inline constexpr char16_t NID_GLOBAL_LOAD_CONTROL_PANEL_SETTINGS[] = u"NID_GLOBAL_LOAD_CONTROL_PANEL_SETTINGS";

// Control base.
inline constexpr char16_t NID_LEFT_CLICK[] = u"NID_LEFT_CLICK";
inline constexpr char16_t NID_MIDDLE_CLICK[] = u"NID_MIDDLE_CLICK";
inline constexpr char16_t NID_RIGHT_CLICK[] = u"NID_RIGHT_CLICK";
inline constexpr char16_t NID_MOUSE_DOWN[] = u"NID_MOUSE_DOWN";
inline constexpr char16_t NID_MOUSE_UP[] = u"NID_MOUSE_UP";
inline constexpr char16_t NID_MOUSE_MOVE[] = u"NID_MOUSE_MOVE";
inline constexpr char16_t NID_CONDITION_CHANGE[] = u"NID_CONDITION_CHANGE";
inline constexpr char16_t NID_HOVER_CONDITION_CHANGE[] = u"NID_HOVER_CONDITION_CHANGE";
inline constexpr char16_t NID_CAPTURE_CONDITION_CHANGE[] = u"NID_CAPTURE_CONDITION_CHANGE";
inline constexpr char16_t NID_HAS_FOCUS_CONDITION_CHANGE[] = u"NID_HAS_FOCUS_CONDITION_CHANGE";
inline constexpr char16_t NID_CONTAINS_FOCUS_CONDITION_CHANGE[] = u"NID_CONTAINS_FOCUS_CONDITION_CHANGE";
inline constexpr char16_t NID_LEFT_DRAG_CONDITION_CHANGE[] = u"NID_LEFT_DRAG_CONDITION_CHANGE";
inline constexpr char16_t NID_MIDDLE_DRAG_CONDITION_CHANGE[] = u"NID_MIDDLE_DRAG_CONDITION_CHANGE";
inline constexpr char16_t NID_RIGHT_DRAG_CONDITION_CHANGE[] = u"NID_RIGHT_DRAG_CONDITION_CHANGE";
inline constexpr char16_t NID_ENABLED_CONDITION_CHANGE[] = u"NID_ENABLED_CONDITION_CHANGE";
// The program's own spelling.
inline constexpr char16_t NID_VISIBLITY_CONDITION_CHANGE[] = u"NID_VISIBLITY_CONDITION_CHANGE";
inline constexpr char16_t NID_VALUE_CHANGE[] = u"NID_VALUE_CHANGE";
inline constexpr char16_t NID_SCROLL_OFFSET_CHANGE[] = u"NID_SCROLL_OFFSET_CHANGE";
inline constexpr char16_t NID_CLIENT_EXTENT_CHANGE[] = u"NID_CLIENT_EXTENT_CHANGE";
inline constexpr char16_t NID_SIBLING_KEY[] = u"NID_SIBLING_KEY";
inline constexpr char16_t NID_SIMULATE_CLICK[] = u"NID_SIMULATE_CLICK";
inline constexpr char16_t NID_BUTTON_AUTOREPEAT[] = u"NID_BUTTON_AUTOREPEAT";
inline constexpr char16_t NID_TAB_BUTTON_CLICKED[] = u"NID_TAB_BUTTON_CLICKED";
inline constexpr char16_t NID_TAB_BECOMING_UNSELECTED[] = u"NID_TAB_BECOMING_UNSELECTED";
inline constexpr char16_t NID_TAB_SELECTED[] = u"NID_TAB_SELECTED";

// Standard controls.
inline constexpr char16_t NID_ITEM_ACTIVATED[] = u"NID_ITEM_ACTIVATED";
inline constexpr char16_t NID_ITEM_DOUBLE_CLICKED[] = u"NID_ITEM_DOUBLE_CLICKED";
inline constexpr char16_t NID_ITEM_RIGHT_CLICK[] = u"NID_ITEM_RIGHT_CLICK";
inline constexpr char16_t NID_ITEM_HOVER_CONDITION_CHANGE[] = u"NID_ITEM_HOVER_CONDITION_CHANGE";
inline constexpr char16_t NID_ITEM_LEFT_DRAG_CONDITION_CHANGE[] = u"NID_ITEM_LEFT_DRAG_CONDITION_CHANGE";
inline constexpr char16_t NID_ITEM_CHECKBOX_CLICKED[] = u"NID_ITEM_CHECKBOX_CLICKED";
inline constexpr char16_t NID_ITEM_CHECK_CHANGE[] = u"NID_ITEM_CHECK_CHANGE";
inline constexpr char16_t NID_SELECTION_CHANGE[] = u"NID_SELECTION_CHANGE";
inline constexpr char16_t NID_DROPDOWN_OPENING[] = u"NID_DROPDOWN_OPENING";
inline constexpr char16_t NID_TEXTBOX_TEXT_CHANGE[] = u"NID_TEXTBOX_TEXT_CHANGE";
inline constexpr char16_t NID_TEXTBOX_VALIDATING[] = u"NID_TEXTBOX_VALIDATING";
inline constexpr char16_t NID_TEXTBOX_VALIDATED[] = u"NID_TEXTBOX_VALIDATED";
inline constexpr char16_t NID_VALUE_CHANGE_CAPTURE[] = u"NID_VALUE_CHANGE_CAPTURE";
inline constexpr char16_t NID_VALUE_CHANGE_KEY_DOWN[] = u"NID_VALUE_CHANGE_KEY_DOWN";
inline constexpr char16_t NID_VALUE_CHANGE_KEY_UP[] = u"NID_VALUE_CHANGE_KEY_UP";
inline constexpr char16_t NID_DIALOG_CLOSING[] = u"NID_DIALOG_CLOSING";
inline constexpr char16_t NID_DIALOG_CLOSED[] = u"NID_DIALOG_CLOSED";
inline constexpr char16_t NID_CLIPLIGHT_UNLATCHED[] = u"NID_CLIPLIGHT_UNLATCHED";

// Every text of the catalogue above, in catalogue order.
inline constexpr const char16_t* kNotificationIdCatalogue[] = {
    NID_IDLE,
    NID_APP_EXIT_REQ,
    NID_EDIT_CUT_REQ,
    NID_EDIT_COPY_REQ,
    NID_EDIT_PASTE_REQ,
    NID_EDIT_DELETE_REQ,
    NID_BUTTON_TOGGLE_DIALOG_BUTTON,
    NID_SET_STATUS_TEXT,
    NID_PARAM_MODULE_STATE_CHANGE,
    NID_PARAM_MODULE_CHANGE_REQ,
    NID_DEVICE_CONNECTION_STATE_CHANGE,
    NID_REMOTE_DEVICE_LIST_CHANGE,
    NID_MIDI_DATA_CAPTURED,
    NID_MIDI_INPUT_DEVICE_CONNECTION_STATUS_CHANGED,
    NID_MIDI_OUTPUT_DEVICE_CONNECTION_STATUS_CHANGED,
    NID_MENU_FILE_SEND_PRESET_TO_DEVICE,
    NID_MENU_FILE_LOAD_PRESET_FROM_DEVICE,
    NID_MENU_FILE_LOAD_PRESET_FROM_FILE,
    NID_MENU_FILE_SAVE_PRESET_TO_FILE,
    NID_MENU_FILE_EXIT_REQ,
    NID_MENU_FILE_GLOBALSETTINGS_REQ,
    NID_MENU_FILE_EXPORT_BINARY_DATA,
    NID_MENU_HELP_ABOUT_REQ,
    NID_MENU_HELP_OPEN_USER_GUIDE_REQ,
    NID_PRESETFILE_PRE_LOAD,
    NID_PRESETFILE_POST_LOAD,
    NID_GLOBAL_LOAD_CONTROL_PANEL_SETTINGS,
    NID_LEFT_CLICK,
    NID_MIDDLE_CLICK,
    NID_RIGHT_CLICK,
    NID_MOUSE_DOWN,
    NID_MOUSE_UP,
    NID_MOUSE_MOVE,
    NID_CONDITION_CHANGE,
    NID_HOVER_CONDITION_CHANGE,
    NID_CAPTURE_CONDITION_CHANGE,
    NID_HAS_FOCUS_CONDITION_CHANGE,
    NID_CONTAINS_FOCUS_CONDITION_CHANGE,
    NID_LEFT_DRAG_CONDITION_CHANGE,
    NID_MIDDLE_DRAG_CONDITION_CHANGE,
    NID_RIGHT_DRAG_CONDITION_CHANGE,
    NID_ENABLED_CONDITION_CHANGE,
    NID_VISIBLITY_CONDITION_CHANGE,
    NID_VALUE_CHANGE,
    NID_SCROLL_OFFSET_CHANGE,
    NID_CLIENT_EXTENT_CHANGE,
    NID_SIBLING_KEY,
    NID_SIMULATE_CLICK,
    NID_BUTTON_AUTOREPEAT,
    NID_TAB_BUTTON_CLICKED,
    NID_TAB_BECOMING_UNSELECTED,
    NID_TAB_SELECTED,
    NID_ITEM_ACTIVATED,
    NID_ITEM_DOUBLE_CLICKED,
    NID_ITEM_RIGHT_CLICK,
    NID_ITEM_HOVER_CONDITION_CHANGE,
    NID_ITEM_LEFT_DRAG_CONDITION_CHANGE,
    NID_ITEM_CHECKBOX_CLICKED,
    NID_ITEM_CHECK_CHANGE,
    NID_SELECTION_CHANGE,
    NID_DROPDOWN_OPENING,
    NID_TEXTBOX_TEXT_CHANGE,
    NID_TEXTBOX_VALIDATING,
    NID_TEXTBOX_VALIDATED,
    NID_VALUE_CHANGE_CAPTURE,
    NID_VALUE_CHANGE_KEY_DOWN,
    NID_VALUE_CHANGE_KEY_UP,
    NID_DIALOG_CLOSING,
    NID_DIALOG_CLOSED,
    NID_CLIPLIGHT_UNLATCHED,
};

inline constexpr std::size_t kNotificationIdCatalogueSize =
    sizeof(kNotificationIdCatalogue) / sizeof(kNotificationIdCatalogue[0]);

} // namespace SV
