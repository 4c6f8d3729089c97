"""The editor's dialogs: send a preset to the keyboard, retrieve one from
it, and the about box.  Each is a top-level control that the program
creates by name and runs modally, over the main window: each is titled by
its own text and opens in the middle of the main window's client area."""

import frame
import looks

SLOTS = ["RAM"] + [f"Preset {n}" for n in range(1, 17)]
MARGIN = 16


OVER = (frame.WINDOW_W, frame.WINDOW_H)


def transfer_dialog(name: str, cls: str, title: str, header: str, action: str, action_text: str) -> None:
    """A small dialog choosing the keyboard's preset location: "RAM" is
    location 0, "Preset 1" to "Preset 16" are 1 to 16."""
    w, h = 320, 168
    d = looks.dialog(name, w, h, cls, title=title, header=False, over=OVER)
    looks.label(d, "header", MARGIN, 12, w - 2 * MARGIN, 24, text=header, style="header")
    looks.label(d, "labelSlot", MARGIN, 48, w - 2 * MARGIN, 16, text="Preset location on the keyboard",
                style="secondary")
    slot = looks.panel(d, "presetSlot", MARGIN, 68, w - 2 * MARGIN, 20,
                       cls="PresetEditor.Control.PresetSlotCombobox", look=None)
    looks.combo_box(slot, "comboBox", 0, 0, w - 2 * MARGIN, 20, items=SLOTS)
    looks.dialog_button(d, action, w - MARGIN - 2 * 88 - 8, h - MARGIN - 22, text=action_text, default=True)
    looks.dialog_button(d, "buttonCancel", w - MARGIN - 88, h - MARGIN - 22, text="CANCEL")


transfer_dialog("dialogSendPreset", "PresetEditor.Dialog.SendPresetToHardware", "Send Preset",
                "SEND PRESET TO DEVICE", "send", "SEND")
transfer_dialog("dialogRetrievePresetFromHardware", "PresetEditor.Dialog.RetrievePresetFromHardware",
                "Retrieve Preset", "GET PRESET FROM DEVICE", "getButton", "GET")

# The about box: the product mark, the version and copyright (both set by
# the program from its version texts), the maker's mark, and a button to
# the support web site.  It opens with the focus on OK, its default button
# (Return closes it); Tab moves on to the support button.
ABOUT_W, ABOUT_H = 400, 264
about = looks.dialog("dialogAbout", ABOUT_W, ABOUT_H, "PresetEditor.DialogAbout",
                     title="About Velunar Pro 49 Preset Editor", header=False, over=OVER)
looks.panel(about, "labelLogoProduct", 20, 16, 360, 80, cls="Framework.Label", look="L_aboutLogoProduct")
looks.label(about, "labelVersion", 20, 108, 176, 20, text="Version", style="secondary", align="right")
looks.label(about, "labelProduct", 204, 108, 176, 20, style="value")
looks.label(about, "labelCopyright", 20, 132, 360, 20, style="secondary", align="center")
looks.panel(about, "labelLogoMaker", 120, 164, 160, 40, cls="Framework.Label", look="L_aboutLogoMaker")
looks.dialog_button(about, "buttonSupport", MARGIN, ABOUT_H - MARGIN - 22, w=136, text="Support web site",
                    TabStop=1)
looks.dialog_button(about, "buttonOK", ABOUT_W - MARGIN - 88, ABOUT_H - MARGIN - 22, text="OK", default=True)
