/*
 * Spells out by hand the expected parameter table of the device and the places where each class
 * sits in it, as a reference for tests. Builder writes one row per id, block by block: user
 * preset, DAW preset, global preset. A row described twice and a row left out both throw, so the
 * finished table has no overlap and no gap. The positions are worked out separately from groups of
 * first id, stride and count. Nothing here compares the two tables, so a change of layout has to
 * be made in both. Each is built on first use and then kept.
 */
#include "device/DeviceModelOracle.h"

#include <stdexcept>

namespace DeviceOracle
{
namespace
{

// Ids run from 0 to 9021. The global preset ends the table: it starts at 9010 and has 12
// parameters, and 9010 + 12 = 9022.
constexpr int32_t kIdCount = 9022;

// Helpers take the first id of their part and write a fixed number of ids from there. Callers step
// by that size, so adding a parameter to a helper shifts everything placed after it.
class Builder
{
public:
    // Rows start with an empty owner, which marks an id as not described yet; both the duplicate
    // check and the final gap check depend on it.
    std::vector<Row> rows = std::vector<Row>(kIdCount);

    // The owner must not be empty, or the row would still count as undescribed. An id outside the
    // table makes at() throw; a negative one does too, as the cast turns it into a huge index.
    void Put(int32_t id, std::vector<uint8_t> bytes, const char* owner, const char* name)
    {
        Row& row = rows.at(static_cast<size_t>(id));
        if (!row.owner.empty())
            throw std::logic_error("oracle: id " + std::to_string(id) + " described twice");
        row.bytes = std::move(bytes);
        row.owner = owner;
        row.name = name;
    }

    void Byte(int32_t id, int value, const char* owner, const char* name)
    {
        Put(id, {static_cast<uint8_t>(value)}, owner, name);
    }

    // Consecutive one-byte parameters of one module.
    void Bytes(int32_t first, const char* owner, std::initializer_list<std::pair<const char*, int>> params)
    {
        int32_t id = first;
        for (const auto& param : params)
            Byte(id++, param.second, owner, param.first);
    }

    // --- Message modes ---------------------------------------------------------
    void CCMode(int32_t first, int cc, bool pressControl)
    {
        Bytes(first, "LCCMode", {{"cc", cc}, {"min", pressControl ? 127 : 0}, {"max", pressControl ? 0 : 127}});
    }
    // Takes 6 ids. Only the CC number varies between controls; the four cycle values are 1 to 4
    // everywhere.
    void CCCycleMode(int32_t first, int cc)
    {
        Bytes(first, "LCCCycleMode",
              {{"cc", cc}, {"type", 1}, {"ccValue1", 1}, {"ccValue2", 2}, {"ccValue3", 3}, {"ccValue4", 4}});
    }
    void CCIncDecMode(int32_t first, int cc)
    {
        Bytes(first, "LCCIncDecMode", {{"cc", cc}, {"min", 0}, {"max", 127}, {"type", 0}});
    }
    void NoteMode(int32_t first, int note)
    {
        Bytes(first, "LNoteMode", {{"note", note}, {"onVelocity", 127}, {"offVelocity", 0}, {"mode", 0}});
    }
    void ProgramMode(int32_t first, int program)
    {
        Bytes(first, "LProgramMode", {{"program", program}, {"msb", 0}, {"lsb", 0}});
    }
    // Takes 5 ids. Its programs count from 0, unlike the CC cycle values, which count from 1.
    void ProgramCycleMode(int32_t first)
    {
        Bytes(first, "LProgramCycleMode",
              {{"type", 1}, {"program1", 0}, {"program2", 1}, {"program3", 2}, {"program4", 3}});
    }
    void ProgramIncDecMode(int32_t first)
    {
        Bytes(first, "LProgramIncDecMode", {{"min", 0}, {"max", 127}, {"type", 0}});
    }

    // --- Controls --------------------------------------------------------------
    struct ButtonNumbers
    {
        // Filled by position at the call sites, so the order of these fields matters: CC, CC
        // cycle, CC step, program, note.
        int cc, cycle, step, program, note;
    };

    // 30 ids: channel, mode, then the seven message modes; buttons always
    // count as press controls.
    void CommonButton(int32_t first, int mode, ButtonNumbers n)
    {
        // The offsets below add up the sizes: 2 for this head, then 3, 6, 4, 3, 5, 3 and 4, which
        // gives starts at 2, 5, 11, 15, 18, 23 and 26 and a total of 30. BuildPositions repeats
        // these starts.
        Bytes(first, "LCommonButton", {{"midiChannel", 0}, {"mode", mode}});
        CCMode(first + 2, n.cc, true);
        CCCycleMode(first + 5, n.cycle);
        CCIncDecMode(first + 11, n.step);
        ProgramMode(first + 15, n.program);
        ProgramCycleMode(first + 18);
        ProgramIncDecMode(first + 23);
        NoteMode(first + 26, n.note);
    }

    // 28 ids: the turn (20) and the push (8).
    void CommonEncoder(int32_t first, int turnMode, int cycleCC, int pushMode, int pushCC, bool pushPress,
                       int pushProgram)
    {
        Bytes(first, "LEncoderTurn", {{"midiChannel", 0}, {"mode", turnMode}});
        // The turn has its own relative and step classes, with fewer parameters than the button
        // ones: 3 ids instead of 4 for the CC step and 2 instead of 3 for the program step. The
        // offsets of CommonButton therefore do not apply.
        Bytes(first + 2, "LEncoderRelativeMessageMode", {{"cc", 102}, {"mode", 0}});
        CCCycleMode(first + 4, cycleCC);
        Bytes(first + 10, "LEncoderCCIncDecMode", {{"cc", 102}, {"min", 0}, {"max", 127}});
        ProgramCycleMode(first + 13);
        Bytes(first + 18, "LEncoderProgramIncDecMode", {{"min", 0}, {"max", 127}});
        // The push starts at offset 20 and takes 2 + 3 + 3 ids, up to offset 27.
        Bytes(first + 20, "LEncoderPush", {{"midiChannel", 0}, {"mode", pushMode}});
        CCMode(first + 22, pushCC, pushPress);
        ProgramMode(first + 25, pushProgram);
    }

    // Takes 4 ids and serves the modulation wheel, the sliders and the knobs alike. None is a
    // press control, so the range is 0 to 127.
    void UserKnob(int32_t first, int cc)
    {
        Byte(first, 0, "LUserKnob", "midiChannel");
        CCMode(first + 1, cc, false);
    }

    void UserPad(int32_t first, int pad)
    {
        // Sixteen pads share a bank, and the bank chooses the colours. Pad 17 is in bank 1: color1
        // is 3, color2 is 7, and its numbers are 17 + 36 = 53.
        const int bank = pad / 16;
        Bytes(first, "LUserPad", {{"midiChannel", 0}, {"color1", bank + 2}, {"color2", bank + 6}, {"mode", 6}});
        CCMode(first + 4, pad + 36, true);
        CCCycleMode(first + 7, pad + 36);
        CCIncDecMode(first + 13, pad + 36);
        ProgramMode(first + 17, pad + 36);
        ProgramCycleMode(first + 20);
        ProgramIncDecMode(first + 25);
        // User pads have their own note class with 6 parameters in place of LNoteMode, so the
        // table of mode offsets has -1 for their notes. With the zone switches at 34 to 37, a pad
        // takes 38 ids.
        Bytes(first + 28, "LUserPresetPadNoteMode",
              {{"note", pad + 36}, {"on", 127}, {"off", 0}, {"mode", 0}, {"noteRepeat", 0}, {"timeDivision", 0}});
        Bytes(first + 34, "LUserPresetPadZoneControl",
              {{"zone1Enabled", 0}, {"zone2Enabled", 0}, {"zone3Enabled", 0}, {"zone4Enabled", 0}});
    }

    void DawKnob(int32_t first, int index)
    {
        Bytes(first, "LDawKnob", {{"midiChannel", 0}, {"mode", 1}});
        CCMode(first + 2, index, false);
    }

    // Takes 11 ids: 4 for the head, 3 for the CC mode and 4 for the note mode. The colours again
    // follow the bank, so pad 63 gets 3 + 4 = 7 and 3 + 8 = 11.
    void DawPad(int32_t first, int pad)
    {
        Bytes(first, "LDawPad", {{"midiChannel", 0}, {"color1", pad / 16 + 4}, {"color2", pad / 16 + 8}, {"mode", 2}});
        CCMode(first + 4, pad, true);
        NoteMode(first + 7, pad);
    }

    // Takes 8 ids, 2 + 3 + 3, which is the stride used for the DAW buttons below.
    void DawButton(int32_t first, int index)
    {
        Bytes(first, "LDawButton", {{"midiChannel", 0}, {"mode", 2}});
        CCMode(first + 2, index, true);
        ProgramMode(first + 5, index);
    }

    // The whole name, with its closing zero, is the value of a single id; the next parameter
    // follows at id + 1, not seven ids later.
    void PresetName(int32_t id) { Put(id, {'P', 'R', 'E', 'S', 'E', 'T', 0}, "LPresetName", "name"); }

    // --- Blocks ------------------------------------------------------------------
    void UserPreset()
    {
        PresetName(0);
        Bytes(1, "LUserPitchbend", {{"midiChannel", 0}, {"min", 0}, {"max", 127}});
        UserKnob(4, 1); // modulation wheel: CC 1 whatever its index
        Bytes(8, "LUserSustain", {{"midiChannel", 0}, {"cc", 64}, {"pressed", 0}, {"released", 127}, {"latch", 0}});
        // Each loop ends where the next block begins: 36 sliders of 4 ids from 13 reach 13 + 144 =
        // 157, the first button.
        for (int i = 0; i < 36; ++i)
            UserKnob(13 + 4 * i, i);
        for (int b = 0; b < 32; ++b)
            CommonButton(157 + 30 * b, 0, {b + 36, b + 36, b + 36, b + 36, b + 36});
        // CC, program and note go on from the buttons at 68 and 69, while the cycle and step modes
        // use 70 and 71.
        for (int c = 0; c < 2; ++c)
            CommonButton(1117 + 30 * c, 0, {c + 68, c + 70, c + 70, c + 68, c + 68});
        for (int k = 0; k < 32; ++k)
            UserKnob(1177 + 4 * k, k + 70);
        // The last pad starts at 1305 + 38 * 63 = 3699 and ends at 3736, just before the encoder.
        for (int p = 0; p < 64; ++p)
            UserPad(1305 + 38 * p, p);
        CommonEncoder(3737, 0, 102, 0, 101, true, 101);
        Bytes(3765, "LUserBackButton", {{"midiChannel", 0}, {"mode", 0}});
        CCMode(3767, 103, true);
        ProgramMode(3770, 103);
        Byte(3773, 0, "LUserTempo", "clockSource");
        // Three bytes under one id, so the note repeat block follows directly at 3775.
        Put(3774, {0x01, 0x14, 0x00}, "LUserTempo", "tempo");
        Bytes(3775, "LUserNoteRepeat", {{"latch", 0}, {"timeDivision", 0}});
        Bytes(3777, "LUserAftertouch", {{"channel", 0}, {"min", 0}, {"max", 127}});
        // Four zones of 9 ids with equal defaults, from 3780 to 3815.
        for (int z = 0; z < 4; ++z)
            Bytes(3780 + 9 * z, "LUserZone",
                  {{"midiChannel", 0}, {"enabled", 0}, {"program", 0}, {"msb", 0}, {"lsb", 0},
                   {"startNote", 36}, {"endNote", 84}, {"octave", 5}, {"transpose", 12}});
        Bytes(3816, "LUserArp",
              {{"midiChannel", 0}, {"arpOnOff", 0}, {"startNote", 36}, {"endNote", 84}, {"split", 0},
               {"octave", 0}, {"latch", 0}, {"type", 0}, {"gate", 0}, {"swing", 0}});
        for (int s = 0; s < 16; ++s)
            Bytes(3826 + 2 * s, "LArpStep", {{"note", 12}, {"state", 0}});
        Bytes(3858, "LUserChord",
              {{"midiChannel", 0}, {"chordOnOff", 0}, {"startNote", 36}, {"endNote", 84}, {"split", 0},
               {"smartRootNote", 0}, {"mode", 0}, {"scale", 0}, {"voicings", 0}, {"userChordNote1", 36},
               {"userChordNote2", 37}, {"userChordNote3", 0}, {"userChordNote4", 0}, {"userChordNote5", 0},
               {"userChordNote6", 0}});
        Bytes(3873, "LUserScale",
              {{"midiChannel", 0}, {"scaleOnOff", 0}, {"startNote", 36}, {"endNote", 84}, {"split", 0},
               {"rootNote", 0}, {"scale", 0}});
    }

    void DawPreset()
    {
        PresetName(3880);
        for (int k = 0; k < 36; ++k)
            DawKnob(3881 + 5 * k, k);
        Byte(4061, 0, "LDawChannelModeButton", "mode");
        // Four rows of 32 buttons with 30 ids each, so they begin 960 apart and join without a
        // gap. Numbering restarts at 0 in each row.
        for (int32_t row : {4062, 5022, 5982, 6942}) // record, select, mute, solo
            for (int k = 0; k < 32; ++k)
                CommonButton(row + 30 * k, 7, {k, k, k, k, k});
        for (int c = 0; c < 2; ++c)
            CommonButton(7902 + 30 * c, 7, {c, c, c, c, c});
        for (int k = 0; k < 32; ++k)
            DawKnob(7962 + 5 * k, k);
        for (int k = 0; k < 64; ++k)
            DawPad(8122 + 11 * k, k);
        // The mode goes up with the key, from 3 for the first to 19 for the seventeenth.
        for (int k = 0; k < 17; ++k)
            Bytes(8826 + 4 * k, "LDawHotKey", {{"color", 13}, {"mode", k + 3}, {"value", 0}, {"macModifierKey", 0}});
        // The DAW encoder push (8916) lies outside every press range.
        CommonEncoder(8894, 6, 0, 2, 0, false, 0);
        // This and the loops below place eleven buttons 8 ids apart, from 8922 to 9009. Each group
        // counts its index from 0 again, so the back button and the first bank button both have CC
        // 0.
        DawButton(8922, 0); // back
        for (int k = 0; k < 2; ++k)
            DawButton(8930 + 8 * k, k); // bank
        for (int k = 0; k < 2; ++k)
            DawButton(8946 + 8 * k, k); // mode
        for (int k = 0; k < 6; ++k)
            DawButton(8962 + 8 * k, k); // transport
    }

    void GlobalPreset()
    {
        Bytes(9010, "LGlobalPreset",
              {{"midiChannel", 1}, {"program", 0}, {"programMSB", 0}, {"programLSB", 0}, {"octave", 3},
               {"transpose", 12}, {"keyboardSensitivity", 0}, {"padSensitivity", 0}, {"chordMode", 0},
               {"encoderAcceleration", 0}, {"midiDinOut", 3}, {"operatingSystem", 0}});
    }
};

// Runs the three blocks and then looks for ids nobody described. Together with the check in Put,
// this means each id is described exactly once, or the call throws.
std::vector<Row> BuildRows()
{
    Builder builder;
    builder.UserPreset();
    builder.DawPreset();
    builder.GlobalPreset();
    for (size_t id = 0; id < builder.rows.size(); ++id)
        if (builder.rows[id].owner.empty())
            throw std::logic_error("oracle: id " + std::to_string(id) + " not described");
    return builder.rows;
}

// Positions: a group of controls (first ids first + k * stride, k < count).
struct Group
{
    // Filled by position as first, stride, count. A single control is written with count 1, where
    // the stride has no effect.
    int32_t first, stride, count;
};

// Adds the first id of each member, moved by the offset of the part wanted. With {157, 30, 32} and
// offset 2 it adds 159, 189 and so on up to 1089, the CC modes of the user buttons.
void AddGroup(std::set<int32_t>& set, Group group, int32_t offset = 0)
{
    for (int32_t k = 0; k < group.count; ++k)
        set.insert(group.first + k * group.stride + offset);
}

std::map<std::string, std::set<int32_t>> BuildPositions()
{
    std::map<std::string, std::set<int32_t>> positions;

    // The controls that own message modes, and the offset of each mode in
    // them (-1: none).  Columns: CC, CC cycle, CC step, program, program
    // cycle, program step, note.
    struct Owner
    {
        std::vector<Group> groups;
        int offsets[7];
    };
    // The groups repeat the first ids and strides used in Builder, and the offsets repeat those in
    // its helpers; a change there has to be carried over here.
    const std::vector<Owner> owners = {
        {{{4, 1, 1}}, {1, -1, -1, -1, -1, -1, -1}},                              // modulation wheel
        {{{13, 4, 36}}, {1, -1, -1, -1, -1, -1, -1}},                            // user sliders
        {{{157, 30, 32}, {1117, 30, 2}}, {2, 5, 11, 15, 18, 23, 26}},            // user buttons, clip buttons
        {{{1177, 4, 32}}, {1, -1, -1, -1, -1, -1, -1}},                          // user knobs
        {{{1305, 38, 64}}, {4, 7, 13, 17, 20, 25, -1}},                          // user pads
        {{{3737, 1, 1}, {8894, 1, 1}}, {-1, 4, -1, -1, 13, -1, -1}},             // encoder turns
        {{{3757, 1, 1}, {8914, 1, 1}}, {2, -1, -1, 5, -1, -1, -1}},              // encoder pushes
        {{{3765, 1, 1}}, {2, -1, -1, 5, -1, -1, -1}},                            // user back button
        {{{3881, 5, 36}, {7962, 5, 32}}, {2, -1, -1, -1, -1, -1, -1}},           // DAW sliders, knobs
        {{{4062, 30, 32}, {5022, 30, 32}, {5982, 30, 32}, {6942, 30, 32}, {7902, 30, 2}},
         {2, 5, 11, 15, 18, 23, 26}},                                             // DAW button rows, clips
        {{{8122, 11, 64}}, {4, -1, -1, -1, -1, -1, 7}},                          // DAW pads
        {{{8922, 8, 11}}, {2, -1, -1, 5, -1, -1, -1}},                           // DAW buttons
    };
    // The order must match the columns of the offsets, since one index reads both arrays.
    const char* modeClasses[7] = {"LCCMode",          "LCCCycleMode",       "LCCIncDecMode", "LProgramMode",
                                  "LProgramCycleMode", "LProgramIncDecMode", "LNoteMode"};
    // Owners add to a set shared by class, so the entry for LCCMode gathers wheel, sliders,
    // buttons, knobs, pads and pushes. A set that does not exist yet is created on first access.
    for (const Owner& owner : owners)
        for (int column = 0; column < 7; ++column)
            if (owner.offsets[column] >= 0)
                for (const Group& group : owner.groups)
                    AddGroup(positions[modeClasses[column]], group, owner.offsets[column]);
    // These classes occur only in the two encoders, at offsets 2, 10 and 18 from 3737 and 8894:
    // for instance 3737 + 10 = 3747.
    positions["LEncoderRelativeMessageMode"] = {3739, 8896};
    positions["LEncoderCCIncDecMode"] = {3747, 8904};
    positions["LEncoderProgramIncDecMode"] = {3755, 8912};

    AddGroup(positions["LCommonButton"], {157, 30, 32});
    AddGroup(positions["LCommonButton"], {1117, 30, 2});
    // The four DAW rows are adjacent, so one group of 4 * 32 = 128 covers them; the last button
    // starts at 4062 + 30 * 127 = 7872.
    AddGroup(positions["LCommonButton"], {4062, 30, 128});
    AddGroup(positions["LCommonButton"], {7902, 30, 2});
    // The encoder as a whole and its turn begin at the same id, so they share positions; the push
    // lies 20 ids further on.
    positions["LCommonEncoder"] = {3737, 8894};
    positions["LEncoderTurn"] = {3737, 8894};
    positions["LEncoderPush"] = {3757, 8914};
    AddGroup(positions["LDawButton"], {8922, 8, 11});
    AddGroup(positions["LDawKnob"], {3881, 5, 36});
    AddGroup(positions["LDawKnob"], {7962, 5, 32});
    AddGroup(positions["LDawPad"], {8122, 11, 64});
    positions["LDawChannelModeButton"] = {4061};
    AddGroup(positions["LDawHotKey"], {8826, 4, 17});
    AddGroup(positions["LArpStep"], {3826, 2, 16});

    positions["LGlobalPreset"] = {9010};
    positions["LPresetName"] = {0, 3880};

    positions["LUserPitchbend"] = {1};
    positions["LUserSustain"] = {8};
    positions["LUserTempo"] = {3773};
    positions["LUserNoteRepeat"] = {3775};
    positions["LUserAftertouch"] = {3777};
    positions["LUserZone"] = {3780, 3789, 3798, 3807};
    positions["LUserChord"] = {3858};
    positions["LUserScale"] = {3873};
    // The first pad starts at 1305; its note mode is at 1305 + 28 = 1333 and its zone switches at
    // 1305 + 34 = 1339.
    AddGroup(positions["LUserPresetPadNoteMode"], {1333, 38, 64});
    AddGroup(positions["LUserPresetPadZoneControl"], {1339, 38, 64});
    // The modulation wheel is a user knob too, but lies outside both regular groups and is entered
    // by itself.
    positions["LUserKnob"] = {4};
    AddGroup(positions["LUserKnob"], {13, 4, 36});
    AddGroup(positions["LUserKnob"], {1177, 4, 32});
    positions["LUserBackButton"] = {3765};
    AddGroup(positions["LUserPad"], {1305, 38, 64});
    positions["LUserArp"] = {3816};

    // These three are containers and own no row themselves, so they appear only here. The user
    // preset and the device both begin at id 0, along with the first preset name.
    positions["LUserPreset"] = {0};
    positions["LDawPreset"] = {3880};
    positions["LDevice"] = {0};
    return positions;
}

} // namespace

// Built on the first call and shared afterwards, so the reference stays valid between calls. If
// building throws, the static stays uninitialised and the next call tries again.
const std::vector<Row>& ExpectedRows()
{
    static const std::vector<Row> rows = BuildRows();
    return rows;
}

// Kept the same way as the rows but built independently, so asking for positions does not run the
// checks in BuildRows.
const std::map<std::string, std::set<int32_t>>& ExpectedPositions()
{
    static const std::map<std::string, std::set<int32_t>> positions = BuildPositions();
    return positions;
}

} // namespace DeviceOracle
