"""Description of the keyboard's parameter model.

Every module kind is described once: its own parameters (name and default
rule, in id order) and its children (kind, getter, offset, count, stride).
generate.py turns this description into one C++ interface/model class pair
per kind.  Block sizes and the positions at which each kind may stand are
not written here: the generator derives them from the layout, starting at
the device (first id 0).

Default rules are small formulas evaluated by the generated code on every
call.  Names available to a rule:
    id     the parameter id asked for (flat id, not relative to the root)
    index  the module's own index (third argument of SetFirstParamID)
    p      the index of the module's parent (0 when it has no parent)
Every one-byte rule is taken modulo 256.
"""


# ---------------------------------------------------------------------------
# Default rules

class Const:
    """A fixed one-byte default."""

    def __init__(self, value):
        assert 0 <= value <= 255
        self.value = value


class Bytes:
    """A fixed default of several bytes."""

    def __init__(self, *values):
        assert values and all(0 <= v <= 255 for v in values)
        self.values = list(values)


class Expr:
    """A one-byte default computed by a C++ expression over id, index and p."""

    def __init__(self, code):
        self.code = code


class IndexRule:
    """(p + base) modulo 256, with base picked by the id's range.

    rows: (last id of the range, base), tested top to bottom, first match
    wins; a last id of None closes the table.  fixed: ids whose default is a
    constant whatever p is, tested before the ranges.
    """

    def __init__(self, rows, fixed=None):
        assert rows[-1][0] is None
        self.rows = rows
        self.fixed = fixed or {}


class InRanges:
    """`inside` when the id lies in one of the ranges (inclusive), else `outside`."""

    def __init__(self, ranges, inside, outside):
        self.ranges = ranges
        self.inside = inside
        self.outside = outside


class IdAtMost:
    """`low` when the id is at most `limit`, else `high`."""

    def __init__(self, limit, low, high):
        self.limit = limit
        self.low = low
        self.high = high


# The message modes' index rules, one column per rule: CC mode `cc`, CC cycle
# `cc`, CC step `cc`, program `program`, note `note`.
_INDEX_RULE_TABLE = [
    # last id  cc  cycle step prog note
    (156,       0,  36,  36,  36,  36),
    (1116,     36,  36,  36,  36,  36),
    (1176,     68,  70,  70,  68,  68),
    (1304,     70,  70,  70,  36,   0),
    (3736,     36,  36,  36,  36,   0),
    (3764,    101, 102, 101, 101,   0),
    (3772,    103,   0,   0, 103,   0),
    (None,      0,   0,   0,   0,   0),
]


def _index_rule(column, fixed=None):
    return IndexRule([(row[0], row[column]) for row in _INDEX_RULE_TABLE], fixed)


CC_MODE_CC = _index_rule(1, fixed={5: 1})
CC_CYCLE_CC = _index_rule(2)
CC_STEP_CC = _index_rule(3)
PROGRAM_PROGRAM = _index_rule(4)
NOTE_NOTE = _index_rule(5)

# Buttons, pads, the user encoder push, the back buttons and the DAW button
# rows: a CC mode there starts with first value 127 and second value 0.
PRESS_RANGES = [(157, 1176), (1305, 3879), (4062, 7961), (8122, 8825), (8922, 9009)]

# The mode of buttons and encoder parts defaults to 0 up to this id (the user
# preset) and to the DAW default above it.
MODE_THRESHOLD_ID = 3880


def _mode_by_preset(daw_default):
    return IdAtMost(MODE_THRESHOLD_ID, 0, daw_default)


# ---------------------------------------------------------------------------
# Kinds

class Param:
    def __init__(self, name, default):
        self.name = name
        self.default = default if not isinstance(default, int) else Const(default)


class Child:
    """A child (count None) or an array of children.

    The child (or item k of the array) is placed at offset (+ k * stride)
    from the parent's first id with index 0 (or k).  The stride of an array
    defaults to the child kind's block size.
    """

    def __init__(self, kind, getter, offset, count=None, stride=None):
        self.kind = kind
        self.getter = getter
        self.offset = offset
        self.count = count
        self.stride = stride


class Kind:
    """One module kind: interface I<name>, model class SV::L<name>.

    size: the block size, checked against own parameters + children.
    """

    def __init__(self, name, params=(), children=(), size=None):
        self.name = name
        self.params = list(params)
        self.children = list(children)
        self.size = size


def _consts(*pairs):
    return [Param(name, value) for name, value in pairs]


KINDS = [
    # --- Message modes ------------------------------------------------------
    Kind('CCMode', [
        Param('cc', CC_MODE_CC),
        Param('min', InRanges(PRESS_RANGES, 127, 0)),
        Param('max', InRanges(PRESS_RANGES, 0, 127)),
    ]),
    Kind('CCCycleMode', [Param('cc', CC_CYCLE_CC)] + _consts(
        ('type', 1), ('ccValue1', 1), ('ccValue2', 2), ('ccValue3', 3), ('ccValue4', 4))),
    Kind('CCIncDecMode', [Param('cc', CC_STEP_CC)] + _consts(
        ('min', 0), ('max', 127), ('type', 0))),
    Kind('NoteMode', [Param('note', NOTE_NOTE)] + _consts(
        ('onVelocity', 127), ('offVelocity', 0), ('mode', 0))),
    Kind('ProgramMode', [Param('program', PROGRAM_PROGRAM)] + _consts(
        ('msb', 0), ('lsb', 0))),
    Kind('ProgramCycleMode', _consts(
        ('type', 1), ('program1', 0), ('program2', 1), ('program3', 2), ('program4', 3))),
    Kind('ProgramIncDecMode', _consts(('min', 0), ('max', 127), ('type', 0))),
    Kind('EncoderRelativeMessageMode', _consts(('cc', 102), ('mode', 0))),
    Kind('EncoderCCIncDecMode', _consts(('cc', 102), ('min', 0), ('max', 127))),
    Kind('EncoderProgramIncDecMode', _consts(('min', 0), ('max', 127))),

    # --- Control modules -----------------------------------------------------
    Kind('CommonButton', [
        Param('midiChannel', 0),
        Param('mode', _mode_by_preset(7)),
    ], [
        Child('CCMode', 'GetCCMode', 2),
        Child('CCCycleMode', 'GetCCCycleMode', 5),
        Child('CCIncDecMode', 'GetCCIncDecMode', 11),
        Child('ProgramMode', 'GetProgramMode', 15),
        Child('ProgramCycleMode', 'GetProgramCycleMode', 18),
        Child('ProgramIncDecMode', 'GetProgramIncDecMode', 23),
        Child('NoteMode', 'GetNoteMode', 26),
    ], size=30),
    Kind('CommonEncoder', [], [
        Child('EncoderTurn', 'GetTurn', 0),
        Child('EncoderPush', 'GetPush', 20),
    ], size=28),
    Kind('EncoderTurn', [
        Param('midiChannel', 0),
        Param('mode', _mode_by_preset(6)),
    ], [
        Child('EncoderRelativeMessageMode', 'GetRelativeMessageMode', 2),
        Child('CCCycleMode', 'GetCCCycleMode', 4),
        Child('EncoderCCIncDecMode', 'GetCCIncDecMode', 10),
        Child('ProgramCycleMode', 'GetProgramCycleMode', 13),
        Child('EncoderProgramIncDecMode', 'GetProgramIncDecMode', 18),
    ], size=20),
    Kind('EncoderPush', [
        Param('midiChannel', 0),
        Param('mode', _mode_by_preset(2)),
    ], [
        Child('CCMode', 'GetCCMode', 2),
        Child('ProgramMode', 'GetProgramMode', 5),
    ], size=8),
    Kind('DawButton', _consts(('midiChannel', 0), ('mode', 2)), [
        Child('CCMode', 'GetCCMode', 2),
        Child('ProgramMode', 'GetProgramMode', 5),
    ], size=8),
    Kind('DawKnob', _consts(('midiChannel', 0), ('mode', 1)), [
        Child('CCMode', 'GetCCMode', 2),
    ], size=5),
    Kind('DawPad', [
        Param('midiChannel', 0),
        Param('color1', Expr('index / 16 + 4')),
        Param('color2', Expr('index / 16 + 8')),
        Param('mode', 2),
    ], [
        Child('CCMode', 'GetCCMode', 4),
        Child('NoteMode', 'GetNoteMode', 7),
    ], size=11),
    Kind('DawChannelModeButton', _consts(('mode', 0))),
    Kind('DawHotKey', [
        Param('color', 13),
        Param('mode', Expr('index + 3')),
        Param('value', 0),
        Param('macModifierKey', 0),
    ]),
    Kind('ArpStep', _consts(('note', 12), ('state', 0))),

    # --- Global settings and preset name -------------------------------------
    Kind('GlobalPreset', _consts(
        ('midiChannel', 1), ('program', 0), ('programMSB', 0), ('programLSB', 0),
        ('octave', 3), ('transpose', 12), ('keyboardSensitivity', 0), ('padSensitivity', 0),
        ('chordMode', 0), ('encoderAcceleration', 0), ('midiDinOut', 3), ('operatingSystem', 0))),
    Kind('PresetName', [Param('name', Bytes(*b'PRESET', 0))]),

    # --- User-preset leaves --------------------------------------------------
    Kind('UserPitchbend', _consts(('midiChannel', 0), ('min', 0), ('max', 127))),
    Kind('UserSustain', _consts(
        ('midiChannel', 0), ('cc', 64), ('pressed', 0), ('released', 127), ('latch', 0))),
    Kind('UserTempo', [
        Param('clockSource', 0),
        Param('tempo', Bytes(1, 20, 0)),  # 120.0 beats per minute
    ]),
    Kind('UserNoteRepeat', _consts(('latch', 0), ('timeDivision', 0))),
    Kind('UserAftertouch', _consts(('channel', 0), ('min', 0), ('max', 127))),
    Kind('UserZone', _consts(
        ('midiChannel', 0), ('enabled', 0), ('program', 0), ('msb', 0), ('lsb', 0),
        ('startNote', 36), ('endNote', 84), ('octave', 5), ('transpose', 12))),
    Kind('UserChord', _consts(
        ('midiChannel', 0), ('chordOnOff', 0), ('startNote', 36), ('endNote', 84), ('split', 0),
        ('smartRootNote', 0), ('mode', 0), ('scale', 0), ('voicings', 0),
        ('userChordNote1', 36), ('userChordNote2', 37), ('userChordNote3', 0),
        ('userChordNote4', 0), ('userChordNote5', 0), ('userChordNote6', 0))),
    Kind('UserScale', _consts(
        ('midiChannel', 0), ('scaleOnOff', 0), ('startNote', 36), ('endNote', 84), ('split', 0),
        ('rootNote', 0), ('scale', 0))),
    Kind('UserPresetPadNoteMode', [Param('note', Expr('p + 36'))] + _consts(
        ('on', 127), ('off', 0), ('mode', 0), ('noteRepeat', 0), ('timeDivision', 0))),
    Kind('UserPresetPadZoneControl', _consts(
        ('zone1Enabled', 0), ('zone2Enabled', 0), ('zone3Enabled', 0), ('zone4Enabled', 0))),

    # --- User-preset composites ----------------------------------------------
    Kind('UserKnob', _consts(('midiChannel', 0)), [
        Child('CCMode', 'GetCCMode', 1),
    ], size=4),
    Kind('UserBackButton', _consts(('midiChannel', 0), ('mode', 0)), [
        Child('CCMode', 'GetCCMode', 2),
        Child('ProgramMode', 'GetProgramMode', 5),
    ], size=8),
    Kind('UserPad', [
        Param('midiChannel', 0),
        Param('color1', Expr('index / 16 + 2')),
        Param('color2', Expr('index / 16 + 6')),
        Param('mode', 6),
    ], [
        Child('CCMode', 'GetCCMode', 4),
        Child('CCCycleMode', 'GetCCCycleMode', 7),
        Child('CCIncDecMode', 'GetCCIncDecMode', 13),
        Child('ProgramMode', 'GetProgramMode', 17),
        Child('ProgramCycleMode', 'GetProgramCycleMode', 20),
        Child('ProgramIncDecMode', 'GetProgramIncDecMode', 25),
        Child('UserPresetPadNoteMode', 'GetNoteMode', 28),
        Child('UserPresetPadZoneControl', 'GetZoneControl', 34),
    ], size=38),
    Kind('UserArp', _consts(
        ('midiChannel', 0), ('arpOnOff', 0), ('startNote', 36), ('endNote', 84), ('split', 0),
        ('octave', 0), ('latch', 0), ('type', 0), ('gate', 0), ('swing', 0)), [
        Child('ArpStep', 'GetArpStep', 10, count=16),
    ], size=42),

    # --- Blocks --------------------------------------------------------------
    Kind('UserPreset', [], [
        Child('PresetName', 'GetPresetName', 0),
        Child('UserPitchbend', 'GetPitchbend', 1),
        Child('UserKnob', 'GetModWheel', 4),
        Child('UserSustain', 'GetSustain', 8),
        Child('UserKnob', 'GetSlider', 13, count=36),
        Child('CommonButton', 'GetButton', 157, count=32),
        Child('CommonButton', 'GetClipButton', 1117, count=2),
        Child('UserKnob', 'GetKnob', 1177, count=32),
        Child('UserPad', 'GetPad', 1305, count=64),
        Child('CommonEncoder', 'GetEncoder', 3737),
        Child('UserBackButton', 'GetBackButton', 3765),
        Child('UserTempo', 'GetTempo', 3773),
        Child('UserNoteRepeat', 'GetNoteRepeat', 3775),
        Child('UserAftertouch', 'GetAftertouch', 3777),
        Child('UserZone', 'GetZone', 3780, count=4),
        Child('UserArp', 'GetArp', 3816),
        Child('UserChord', 'GetChord', 3858),
        Child('UserScale', 'GetScale', 3873),
    ], size=3880),
    Kind('DawPreset', [], [
        Child('PresetName', 'GetPresetName', 0),
        Child('DawKnob', 'GetSlider', 1, count=36),
        Child('DawChannelModeButton', 'GetChannelModeButton', 181),
        Child('CommonButton', 'GetRecordButton', 182, count=32),
        Child('CommonButton', 'GetSelectButton', 1142, count=32),
        Child('CommonButton', 'GetMuteButton', 2102, count=32),
        Child('CommonButton', 'GetSoloButton', 3062, count=32),
        Child('CommonButton', 'GetClipButton', 4022, count=2),
        Child('DawKnob', 'GetKnob', 4082, count=32),
        Child('DawPad', 'GetPad', 4242, count=64),
        Child('DawHotKey', 'GetHotKey', 4946, count=17),
        Child('CommonEncoder', 'GetEncoder', 5014),
        Child('DawButton', 'GetBackButton', 5042),
        Child('DawButton', 'GetBankButton', 5050, count=2),
        Child('DawButton', 'GetModeButton', 5066, count=2),
        Child('DawButton', 'GetTransportButton', 5082, count=6),
    ], size=5130),
    Kind('Device', [], [
        Child('UserPreset', 'GetUserPreset', 0),
        Child('DawPreset', 'GetDawPreset', 3880),
        Child('GlobalPreset', 'GetGlobalPreset', 9010),
    ], size=9022),
]

# The top of the generated tree; it stands at offset 0 from the root.
TOP_KIND = 'Device'
