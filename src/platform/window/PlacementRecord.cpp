/*
 * Turns the inputs and answers of placement machines into lines of text, and plays such text back
 * to check that fresh machines answer the same. The Format functions and the Parse helpers share
 * one notation: no field contains a space, and "-" stands for nothing given. In a replay, an input
 * line drives the machine with that window number, the answer is kept as text, and the "=>" line
 * that follows must match it before that window takes its next input. Recording goes through one
 * file per process, opened on first use when SV_PLACEMENT_RECORD names a path. Comparison is by
 * text, so a change to a Format function also changes which existing records still match.
 */
#include "platform/window/PlacementRecord.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace SV::Platform
{

namespace
{

// Empty pieces are dropped, so runs of separators count as one: "1  map" split at spaces gives "1"
// and "map". The parts are views into the text passed in, which must outlive them; the replay also
// relies on this to work out offsets by subtracting their data pointers.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    // The loop also runs with start equal to the size, as after a trailing separator; find then
    // gives npos, the piece is empty and the loop ends.
    while (start <= text.size())
    {
        const size_t end = text.find(separator, start);
        const size_t stop = end == std::string_view::npos ? text.size() : end;
        if (stop > start)
            parts.push_back(text.substr(start, stop - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return parts;
}

// Succeeds when there are exactly count numbers and each part is wholly a number. After a failure,
// out may already hold the numbers before the bad one.
bool ParseInts(std::string_view text, int32_t* out, size_t count)
{
    const std::vector<std::string_view> parts = Split(text, ',');
    if (parts.size() != count)
        return false;
    for (size_t i = 0; i < count; ++i)
    {
        const char* first = parts[i].data();
        const char* last = first + parts[i].size();
        const auto [end, error] = std::from_chars(first, last, out[i]);
        // An error covers a part that is no number or does not fit 32 bits; the check on end
        // refuses trailing characters, as in "12x".
        if (error != std::errc() || end != last)
            return false;
    }
    return true;
}

bool ParseRect(std::string_view text, RectL& out)
{
    int32_t v[4];
    if (!ParseInts(text, v, 4))
        return false;
    out = RectL(v[0], v[1], v[2], v[3]);
    return true;
}

// "-" is a successful parse that leaves out empty, so a caller that must have borders has to check
// for that as well, as ParsePlacer does.
bool ParseBorders(std::string_view text, std::optional<FrameBorders>& out)
{
    if (text == "-")
    {
        out.reset();
        return true;
    }
    int32_t v[4];
    if (!ParseInts(text, v, 4))
        return false;
    out = FrameBorders{v[0], v[1], v[2], v[3]};
    return true;
}

// Letters may come in any order here, while FormatStates writes them in a fixed one; an unknown
// letter fails the whole field.
bool ParseStates(std::string_view text, WindowStates& out)
{
    out = WindowStates();
    if (text == "-")
        return true;
    for (const char c : text)
    {
        switch (c)
        {
        case 'm': out.minimized = true; break;
        case 'M': out.maximized = true; break;
        case 'F': out.fullscreen = true; break;
        // One letter carries two flags: V means maximised one way and that way is vertical, H sets
        // the first flag alone.
        case 'V': out.maximizedOneWay = out.maximizedVertically = true; break;
        case 'H': out.maximizedOneWay = true; break;
        case 'S': out.shaded = true; break;
        default: return false;
        }
    }
    return true;
}

// Monitors are separated by ";" and their fields by ":", bounds first, then the work area, then an
// optional "p" for the primary one. For example "0,0,800,600:0,0,800,570:p" is a primary monitor
// with 30 pixels kept free at the bottom.
bool ParseMonitors(std::string_view text, std::vector<MonitorArea>& out)
{
    out.clear();
    if (text == "-")
        return true;
    for (const std::string_view item : Split(text, ';'))
    {
        const std::vector<std::string_view> parts = Split(item, ':');
        MonitorArea monitor;
        if (parts.size() < 2 || parts.size() > 3 || !ParseRect(parts[0], monitor.bounds) ||
            !ParseRect(parts[1], monitor.workArea))
            return false;
        if (parts.size() == 3)
        {
            if (parts[2] != "p")
                return false;
            monitor.primary = true;
        }
        out.push_back(monitor);
    }
    return true;
}

// A placer's answer: the borders it was asked with (as the key the replay
// looks them up by) and the client rectangle it gave.
bool ParsePlacer(std::string_view bordersText, std::string_view rectText, std::string& key, RectL& answer)
{
    std::optional<FrameBorders> borders;
    if (!ParseBorders(bordersText, borders) || !borders || !ParseRect(rectText, answer))
        return false;
    // Formatting the parsed borders again gives the key one spelling, the same one the replay's
    // placer builds when it looks an answer up.
    key = FormatBorders(borders);
    return true;
}

bool ParseFlag(std::string_view text, bool& out)
{
    if (text != "0" && text != "1")
        return false;
    out = text == "1";
    return true;
}

// One window's machine and what its record said of it.
struct ReplayedWindow
{
    std::unique_ptr<PlacementMachine> machine;
    // The answer of the last input, to compare with the record's.
    std::string answer;
    // Starts true so that a new window's first input is accepted; an input sets it to false and
    // its "=>" line sets it back.
    bool answered = true;
    // The placer's answers, by the borders asked with, for the placement
    // last made.
    std::map<std::string, RectL> placer;
    // Holds the first borders the placer was asked for without a recorded answer; empty while
    // there are none.
    std::string missing;
};

} // namespace

std::string FormatRect(const RectL& rect)
{
    return std::to_string(rect.x) + "," + std::to_string(rect.y) + "," + std::to_string(rect.width) + "," +
           std::to_string(rect.height);
}

std::string FormatBorders(const std::optional<FrameBorders>& borders)
{
    if (!borders)
        return "-";
    return std::to_string(borders->left) + "," + std::to_string(borders->top) + "," + std::to_string(borders->right) +
           "," + std::to_string(borders->bottom);
}

// The order is fixed, minimised, maximised, fullscreen, one way, shaded, so equal states give
// equal text: minimised and maximised is "mM". maximizedVertically counts only together with
// maximizedOneWay.
std::string FormatStates(const WindowStates& states)
{
    std::string text;
    if (states.minimized)
        text += 'm';
    if (states.maximized)
        text += 'M';
    if (states.fullscreen)
        text += 'F';
    if (states.maximizedOneWay)
        text += states.maximizedVertically ? 'V' : 'H';
    if (states.shaded)
        text += 'S';
    return text.empty() ? "-" : text;
}

std::string FormatMonitors(const std::vector<MonitorArea>& monitors)
{
    std::string text;
    for (const MonitorArea& monitor : monitors)
    {
        if (!text.empty())
            text += ';';
        text += FormatRect(monitor.bounds) + ":" + FormatRect(monitor.workArea);
        if (monitor.primary)
            text += ":p";
    }
    return text.empty() ? "-" : text;
}

// The rest timer comes before the rectangle, whatever the caller filled in first, for example
// "rest 100 ask 10,20,300,200". With neither set the answer is "-", which is also what inputs that
// return nothing get.
std::string FormatActions(const PlacementActions& actions)
{
    std::string text;
    const auto add = [&text](const std::string& part) { text += (text.empty() ? "" : " ") + part; };
    if (actions.armRestMs)
        add("rest " + std::to_string(*actions.armRestMs));
    if (actions.ask)
        add(std::string(actions.onlyIfMoved ? "ask-if-moved " : "ask ") + FormatRect(*actions.ask));
    return text.empty() ? "-" : text;
}

// Gives five fields separated by single spaces, the count a "saved" line is checked for: client
// rectangle, frame rectangle, then the minimised, maximised and fullscreen flags as 0 or 1.
std::string FormatSnapshot(const PlacementSnapshot& snapshot)
{
    return FormatRect(snapshot.normalClientRect) + " " + FormatRect(snapshot.normalFrameRect) + " " +
           (snapshot.minimized ? "1" : "0") + " " + (snapshot.maximized ? "1" : "0") + " " +
           (snapshot.fullscreen ? "1" : "0");
}

PlacementReplay ReplayPlacementRecord(std::string_view text)
{
    PlacementReplay replay;
    std::map<int32_t, ReplayedWindow> windows;
    int32_t lineNumber = 0;
    // Returns a copy of the result so far, so the window and step counts reached before the
    // difference go out with it.
    const auto fail = [&](const std::string& why) {
        replay.difference = "line " + std::to_string(lineNumber) + ": " + why;
        return replay;
    };
    for (std::string_view line : Split(text, '\n'))
    {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        const std::vector<std::string_view> words = Split(line, ' ');
        int32_t number = 0;
        if (words.size() < 2 || !ParseInts(words[0], &number, 1))
            return fail("no window number and event");
        const std::string_view event = words[1];
        const size_t count = words.size() - 2;
        // Gives the fields after the number and the event. It does not check the index, so the
        // callers below test count first and rely on || stopping there.
        const auto word = [&words](size_t i) { return words[i + 2]; };
        if (event == "window")
        {
            RectL client;
            if (count != 1 || !ParseRect(word(0), client))
                return fail("a window needs its client rectangle");
            // A number seen before starts afresh with a new machine and no pending answer. Records
            // appended by several runs can therefore follow one another, though each run numbers
            // its windows from 1.
            ReplayedWindow& window = windows[number];
            window = ReplayedWindow();
            window.machine = std::make_unique<PlacementMachine>(client);
            ++replay.windows;
            continue;
        }
        const auto found = windows.find(number);
        if (found == windows.end())
            return fail("window " + std::to_string(number) + " was never made");
        ReplayedWindow& window = found->second;
        PlacementMachine& machine = *window.machine;
        if (event == "=>")
        {
            // The answer starts after "=>" and one space. In "1 => rest 100" the mark stands at 2,
            // so the answer is taken from 5. The bound below covers a line that ends right after
            // the mark, where substr would otherwise throw.
            const size_t at = size_t(words[1].data() - line.data()) + 3;
            const std::string recorded(at <= line.size() ? line.substr(at) : std::string_view());
            if (window.answered)
                return fail("an answer with no input before it");
            window.answered = true;
            if (!window.missing.empty())
                return fail(window.missing);
            if (recorded != window.answer)
                return fail("recorded \"" + recorded + "\", replayed \"" + window.answer + "\"");
            continue;
        }
        if (event == "placer")
        {
            // Taken in with the placement it answers (see "place").
            std::string key;
            RectL answer;
            if (count != 2 || !ParsePlacer(word(0), word(1), key, answer))
                return fail("a placer's answer needs borders and a rectangle");
            // The line is only checked for form here; its values were already collected by the
            // look-ahead at the "place" line. As this comes before the check for a pending answer,
            // placer lines may stand between an input and its "=>".
            continue;
        }
        if (event == "saved")
        {
            if (count != 5)
                return fail("a saved placement needs five fields");
            // Takes the rest of the line as written, so the spacing must match FormatSnapshot's
            // single spaces as well.
            const std::string recorded(line.substr(size_t(word(0).data() - line.data())));
            const std::string replayed = FormatSnapshot(machine.Snapshot());
            if (recorded != replayed)
                return fail("saved \"" + recorded + "\", replayed \"" + replayed + "\"");
            continue;
        }
        // Answers are held one at a time per window, so a second input would overwrite one that
        // was never compared. Inputs of other windows may come in between.
        if (!window.answered)
            return fail("the input before has no answer");
        ++replay.steps;
        PlacementActions actions;
        if (event == "configure")
        {
            PlacementConfiguration configuration;
            if (count != 4 || !ParseRect(word(0), configuration.client) ||
                !ParseStates(word(1), configuration.states) || !ParseBorders(word(2), configuration.borders) ||
                !ParseMonitors(word(3), configuration.monitors))
                return fail("a configuration needs a rectangle, states, borders and monitors");
            actions = machine.Configured(configuration);
        }
        else if (event == "state")
        {
            PlacementStateWord stateWord;
            bool held = false;
            // The fourth field may be left out, and the pointer then counts as not held.
            if ((count != 3 && count != 4) || !ParseFlag(word(0), stateWord.minimized) ||
                !ParseFlag(word(1), stateWord.maximized) || !ParseFlag(word(2), stateWord.fullscreen) ||
                (count == 4 && !ParseFlag(word(3), held)))
                return fail("a state needs three flags and whether a pointer button was down");
            actions = machine.StateChanged(stateWord, held);
        }
        else if (event == "map")
        {
            std::optional<FrameBorders> borders;
            if (count != 1 || !ParseBorders(word(0), borders))
                return fail("a map needs borders");
            actions = machine.Mapped(borders);
        }
        else if (event == "rest")
        {
            PlacementRest rest;
            if (count != 3 || !ParseStates(word(0), rest.states) || !ParseBorders(word(1), rest.borders) ||
                !ParseMonitors(word(2), rest.monitors))
                return fail("a rest needs states, borders and monitors");
            actions = machine.RestElapsed(rest);
        }
        else if (event == "ask")
        {
            RectL client;
            if (count != 1 || !ParseRect(word(0), client))
                return fail("an ask needs a rectangle");
            machine.Asked(client);
        }
        else if (event == "place")
        {
            RectL frame;
            std::optional<FrameBorders> expected;
            bool framed = false;
            if (count != 3 || !ParseRect(word(0), frame) || !ParseBorders(word(1), expected) ||
                !ParseFlag(word(2), framed))
                return fail("a placement needs a frame, borders and whether a frame goes around");
            // The placer answers as it did: the record's placer lines that
            // follow, up to the next placement.
            window.placer.clear();
            // Starts inside the current line, at its last field; that remainder is a single word
            // and is skipped as too short. Lines of other windows are passed over, and the next
            // "place" or "window" of this one ends the search. If the same borders are answered
            // twice, the later answer wins.
            for (size_t at = size_t(word(2).data() - text.data()); at < text.size();)
            {
                const size_t end = text.find('\n', at);
                const std::string_view next = text.substr(at, end == std::string_view::npos ? text.npos : end - at);
                at = end == std::string_view::npos ? text.size() : end + 1;
                const std::vector<std::string_view> nextWords = Split(next, ' ');
                if (nextWords.size() < 2 || nextWords[0] != words[0])
                    continue;
                if (nextWords[1] == "place" || nextWords[1] == "window")
                    break;
                std::string key;
                RectL answer;
                if (nextWords[1] == "placer" && nextWords.size() == 4 &&
                    ParsePlacer(nextWords[2], nextWords[3], key, answer))
                    window.placer[key] = answer;
            }
            window.missing.clear();
            // The machine can keep the placer and call it during later inputs, after this block is
            // left. The pointer stays good because elements of a std::map do not move when other
            // windows are added.
            ReplayedWindow* self = &window;
            const RectL asked = machine.PlaceByFrame(
                frame,
                [self](const FrameBorders& borders) {
                    const auto answer = self->placer.find(FormatBorders(borders));
                    if (answer != self->placer.end())
                        return answer->second;
                    if (self->missing.empty())
                        self->missing = "the placer was asked for borders " + FormatBorders(borders) +
                                        ", which the record never answered";
                    // Lets the machine finish the input with some rectangle; the note in missing
                    // makes the replay fail afterwards, so this value never passes as a match.
                    return RectL(0, 0, 1, 1);
                },
                expected, framed);
            // PlaceByFrame returns a bare rectangle, so it is wrapped as an ask to be compared in
            // the same form as the other answers, such as "ask 10,20,300,200".
            actions.ask = asked;
        }
        else if (event == "destroy")
        {
            if (count != 0)
                return fail("a destroy takes nothing");
            machine.Destroyed();
        }
        else
        {
            return fail("unknown event \"" + std::string(event) + "\"");
        }
        window.answer = FormatActions(actions);
        window.answered = false;
        // A later input, such as a restore, may call the kept placer too, and fails at once here.
        // For a placement itself the failure is given at its "=>" line.
        if (!window.missing.empty() && event != "place")
            return fail(window.missing);
    }
    for (const auto& [number, window] : windows)
        if (!window.answered)
        {
            lineNumber = 0;
            return fail("window " + std::to_string(number) + "'s last input has no answer");
        }
    return replay;
}

namespace
{

struct RecordFile
{
    std::FILE* file = nullptr;
    int32_t windows = 0;
};

// The environment is read and the file opened once, on the first call; later changes to the
// variable have no effect. Append mode keeps what earlier runs wrote. An unset or empty variable,
// or a failed open, leaves file null, which turns recording off.
RecordFile& Record()
{
    static RecordFile record = [] {
        RecordFile made;
        if (const char* path = std::getenv("SV_PLACEMENT_RECORD"); path != nullptr && *path != '\0')
            made.file = std::fopen(path, "a");
        return made;
    }();
    return record;
}

} // namespace

// Returns false and leaves number untouched when nothing is recorded. Otherwise numbers count up
// from 1 within the process, and the "window" line is written at once, because the replay refuses
// other events for a number it has not seen made.
bool PlacementRecorder::StartWindow(const RectL& client, int32_t& number)
{
    RecordFile& record = Record();
    if (record.file == nullptr)
        return false;
    number = ++record.windows;
    Write(number, "window " + FormatRect(client));
    return true;
}

// Puts the window number in front and ends the line, so the text passed in must hold no line
// break. Does nothing when recording is off.
void PlacementRecorder::Write(int32_t number, const std::string& line)
{
    RecordFile& record = Record();
    if (record.file == nullptr)
        return;
    std::fprintf(record.file, "%d %s\n", int(number), line.c_str());
    // Flushed line by line so that what was written up to a crash of the program is still in the
    // file.
    std::fflush(record.file);
}

} // namespace SV::Platform
