// skin-render's skin mode: loads a skin document (from a folder or from the
// program's resources) and draws one of its parts or looks, lists its names,
// or answers the colour at points.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace SV
{
class LControlFactory;
}

namespace SkinRender
{

struct SkinRequest
{
    // The folder holding Skins.xml, the images it names and, when present,
    // the string tables; empty: the program's resources.
    std::optional<std::string> folder;

    // What to draw or ask (exactly one of part, look, lookList, list).
    std::optional<std::string> part;
    std::optional<std::string> look;
    std::optional<std::string> lookList;
    int32_t index = 0;               // with lookList
    std::optional<std::string> list; // "parts", "looks" or "look-lists"
    // A top-level control of the skin, built with its tree and painted as
    // the root control of a window of the picture's size (ControlMode.cpp).
    std::optional<std::string> control;

    // The label of a look.
    std::optional<std::string> label;    // UTF-8
    std::optional<std::string> fontFace; // empty: the skin's font
    float fontSize = 0;
    int32_t fontStyle = 0;
    bool wrap = false;
    double textOffsetX = 0;
    double textOffsetY = 0;

    // With control: the skin to build it from (an index of the skin set;
    // the first when not given), and left clicks at window points, in
    // order, before the picture is painted (a tab chosen, a menu opened).
    std::optional<int32_t> skin;
    std::vector<std::pair<int32_t, int32_t>> clicks;

    // Points whose colour is printed, in order.
    std::vector<std::pair<double, double>> probes;

    // The picture.
    bool hasSize = false;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t background = 0;
    std::optional<std::string> out;

    // The renderer: "cairo" or "gl".
    std::string renderer = "cairo";
};

// Makes request.out absolute, so that loading a folder's skin (which may
// enter the folder) does not move the picture.
void MakeOutputAbsolute(SkinRequest& request);

// Loads the skin document into the factory: from request.folder its string
// tables when both files are there, then Skins.xml with images named relative
// to the folder; without a folder, the program's resources.  False, with a
// message on standard error, when it cannot be read.
bool LoadSkin(const SkinRequest& request, SV::LControlFactory& factory);

// Exit status as the tool's: 0 done, 3 a name that is not defined or an
// input that cannot be loaded, 4 any other failure (with a message on
// standard error).  Usage errors are found before this runs.
int RunSkinMode(const SkinRequest& request);

// The same for request.control: the picture, and for each probe a line with
// the name of the control under the point ("-" for none) and the colour of
// the picture there.
int RunControlMode(const SkinRequest& request);

} // namespace SkinRender
