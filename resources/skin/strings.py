"""The application string table "|PresetEditor": hot keys, file dialogs
and their messages, transfer results, the user guide and the support web
address, and the start-up error.  Texts of single controls live beside
the controls, in the area files."""

from skinlib import app_strings

USER_GUIDE_FILE_NAME = "VelunarPro49_PresetEditor_UserGuide.pdf"
SUPPORT_URL = "https://velunar.com/support"

# Hot keys: "<set>.<notification id>" -> key.  The program loads "GHK" and
# "GHK_WIN"; "GHK_MAC" is kept for the other platform's build.
app_strings({
    "GHK.NID_EDIT_DELETE_REQ": "VKEY_DELETE",
    "GHK.NID_BUTTON_TOGGLE_DIALOG_BUTTON": "VKEY_D",
    "GHK_WIN.NID_EDIT_COPY_REQ": "Ctrl+VKEY_C",
    "GHK_WIN.NID_EDIT_CUT_REQ": "Ctrl+VKEY_X",
    "GHK_WIN.NID_EDIT_PASTE_REQ": "Ctrl+VKEY_V",
    "GHK_WIN.NID_MENU_FILE_LOAD_PRESET_FROM_FILE": "Ctrl+VKEY_O",
    "GHK_WIN.NID_MENU_FILE_SAVE_PRESET_TO_FILE": "Ctrl+VKEY_S",
    "GHK_WIN.NID_MENU_FILE_SEND_PRESET_TO_DEVICE": "Ctrl+Shift+VKEY_S",
    "GHK_WIN.NID_MENU_FILE_LOAD_PRESET_FROM_DEVICE": "Ctrl+Shift+VKEY_R",
    "GHK_MAC.NID_EDIT_CUT_REQ": "COMMAND+VKEY_X",
    "GHK_MAC.NID_EDIT_COPY_REQ": "COMMAND+VKEY_C",
    "GHK_MAC.NID_EDIT_PASTE_REQ": "COMMAND+VKEY_V",
    "GHK_MAC.NID_MENU_FILE_LOAD_PRESET_FROM_FILE": "COMMAND+VKEY_O",
    "GHK_MAC.NID_MENU_FILE_SAVE_PRESET_TO_FILE": "COMMAND+VKEY_S",
    "GHK_MAC.NID_MENU_FILE_LOAD_PRESET_FROM_DEVICE": "COMMAND+SHIFT_VKEY_R",
    "GHK_MAC.NID_MENU_FILE_SEND_PRESET_TO_DEVICE": "COMMAND+SHIFT+VKEY_S",
})

# Preset files: the file chooser's filter is segment 1, the extension,
# ")|*.", the extension and segment 2.
app_strings({
    "CONTROL_PANEL_SETTINGS_FILTER_SEGMENT_1": "Control Panel Settings (*.",
    "CONTROL_PANEL_SETTINGS_FILTER_SEGMENT_2": "|All Files (*.*)|*.*",
    "LOAD_PRESET_DIALOG_TITLE": "Load Preset",
    "SAVE_PRESET_DIALOG_TITLE": "Save Preset",
    "SETTINGS_FILE_LOAD_CAPTION": "Load Preset",
    "SETTINGS_FILE_LOAD_OLDER_MESSAGE":
        "This preset file was written by an older version of the editor and cannot be loaded.",
    "SETTINGS_FILE_LOAD_NEWER_MESSAGE":
        "This preset file was written by a newer version of the editor. Please update the editor to load it.",
    "SETTINGS_FILE_LOAD_CORRUPT_MESSAGE":
        "This preset file is damaged and cannot be loaded. The current preset has not been changed.",
    "SETTINGS_FILE_LOAD_WRONG_DEVICE_MESSAGE":
        "This preset file belongs to another device or preset type and cannot be loaded here.",
    "SETTINGS_FILE_TRANSLATION_FAILURE_MESSAGE":
        "The values of this preset file could not be read. The current preset has not been changed.",
    "SETTINGS_FILE_SAVE_CAPTION": "Save Preset",
    "SETTINGS_FILE_SAVE_FAILED_MESSAGE":
        "The preset could not be saved. Check that the folder exists and that you may write to it; "
        "any file that was there before is unchanged.",
    "SETTINGS_FILE_SAVE_NAME_TOO_LONG_MESSAGE":
        "The preset could not be saved: the file name is too long. Please save it under a shorter name; "
        "any file that was there before is unchanged.",
})

# Sending to and retrieving from the keyboard.
FIRMWARE_TEXT = ("The firmware of your Velunar Pro 49 is not compatible with this editor. "
                 "Please visit https://velunar.com/support for firmware updates.")
app_strings({
    "LABEL_SEND_PRESET_SUCEESS_MSGBOX_CAPTION": "Send Success",
    "LABEL_SEND_PRESET_SUCEESS_MSGBOX_TEXT": "The preset has been successfully sent to the device",
    "LABEL_SEND_PRESET_FAILED_MSGBOX_CAPTION": "Send Preset Error",
    "LABEL_SEND_PRESET_FAILED_MIDI_ERROR_MSGBOX_TEXT":
        "Error connecting to device. Verify your Dexlo Keyboard is plugged into the USB port and try again.",
    "LABEL_SEND_PRESET_FAILED_FW_COMPATIBILITY_ERROR_MSGBOX_TEXT": FIRMWARE_TEXT,
    "LABEL_GET_PRESET_SUCEESS_MSGBOX_CAPTION": "Retrieve Successful",
    "LABEL_GET_PRESET_SUCEESS_MSGBOX_TEXT": "The preset has been successfully retrieved",
    "LABEL_GET_PRESET_FAILED_MSGBOX_CAPTION": "Retrieve Preset Error",
    "LABEL_GET_PRESET_FAILED_MIDI_ERROR_MSGBOX_TEXT":
        "The Preset has failed to get from the device. Verify the device is connected to your computer "
        "via the USB cable.",
    "LABEL_GET_PRESET_FAILED_FW_COMPATIBILITY_ERROR_MSGBOX_TEXT": FIRMWARE_TEXT,
})

# Help: the user guide beside the program, and the support web address
# (with the box that says when no web browser could be started for it).
app_strings({
    "USER_GUIDE_FILE_NAME": USER_GUIDE_FILE_NAME,
    "LABEL_OPEN_USERGUIDE_FILE_FAILED_MSGBOX_CAPTION": "User Guide",
    "LABEL_OPEN_USERGUIDE_FILE_FAILED_MSGBOX_TEXT":
        "The user guide could not be opened. It is the file " + USER_GUIDE_FILE_NAME
        + " in the editor's folder; a PDF viewer is needed to read it.",
    "URL_SUPPORT": SUPPORT_URL,
    "LABEL_OPEN_SUPPORT_URL_FAILED_MSGBOX_CAPTION": "Support web site",
    "LABEL_OPEN_SUPPORT_URL_FAILED_MSGBOX_TEXT":
        "The support web site could not be opened.\nPlease visit it in your web browser:\n" + SUPPORT_URL,
})

# Start-up.
app_strings({
    "STARTUP_ERROR": "The application encountered problems during startup and will now close.",
    "STARTUP_ERROR_CAPTION": "Error",
})
