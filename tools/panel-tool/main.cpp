// panel-tool: any element of the editor's skin built headless on an engine
// at its defaults, driven by text commands, for the panel tests and for
// people checking a panel by hand.  It runs the program's own classes: the
// application with its embedded resources, the engine, the control factory
// and the panels.
//
// One command a line on standard input; the notification pump is drained
// after each.  A failure prints "error TEXT" and the tool goes on.  A PATH
// of a control names it from the built element or the page ("." itself);
// "/REST" from the top of its window instead: the test top control, or the
// page's main control ("/viewDevice/tabControl/buttonHolder/...").
//   create PATH      builds the skin element at PATH ("/"-joined names from
//                    a top-level element; "*/REST" the first element whose
//                    path ends with REST) under a test top control, a module
//                    at id 0 over the engine that applies the engine's
//                    changes as the main control does
//   bind FIRST INDEX binds it and has the engine publish its block
//   bind FIRST INDEX PATH  the same for the module panel at PATH inside it
//   set ID HEX       stores the bytes through the engine
//   pick PATH N      the user picks item N of the combo box at PATH, or of
//                    the one-parameter control's or chord-note selector's
//   enter PATH N     the user types N (fractions allowed) into the number
//                    box at PATH, or the one-parameter control's (a note or
//                    CC selector's own number box)
//   value PATH V     the user sets the button, multi-state button or slider;
//                    a tab button is chosen by a click, which shows its page
//                    (V 0 on a tab button is an error: another tab is chosen)
//   type PATH TEXT   replaces the text box's text by typing TEXT (the rest
//                    of the line; escapes \t \n \\ \xHH \uHHHH)
//   paste PATH TEXT  the same by a paste
//   show PATH        PATH visible=0|1 text="T" tip="T" [id=N] [item=N]
//                    [items=N] [number=N] [value=V] [look=N]  (the line
//                    feed as \n, other characters outside 32..126 as \xHH
//                    or \uHHHH; id, item and items for one-parameter
//                    controls, chord-note selectors and combo boxes; look
//                    for buttons and for panels and labels with several
//                    looks, such as a pad's colour swatch)
//   get ID           ID HEX
//   wait MS          moves the fake clock by MS and runs idle passes (on
//                    the page's window too, after "page")
//   idlers           idlers N: controls of the built element (or the page)
//                    holding idle ticks
//   counts           changes N refused M: values the engine took (edits,
//                    the page's edits included, and "set") and panel edits
//                    it refused, since the start
//   tree             PATH CLASS per descendant of the built element
//   save FILE        writes the preset file
//   page [user]      builds the real main control and device view in a
//                    window of its own, as at start-up, and chooses the DAW
//                    page (or the user page) by a click on its tab button;
//                    PATHs then name controls of the page shown
//                    ("controlNavigation/...", "editPanel/..."; they follow
//                    a page chosen by a later click on a tab button such as
//                    "/viewDevice/tabControl/buttonHolder/userPresetEditor")
//   bank N           clicks the screen's bank button N (1 to 4)
//   click PATH       a left click on the item's "button" (or on PATH itself
//                    when it has none)
//   shown            shown NAME [first=N index=N] bank=B: the host's visible
//                    edit panel ("shown none bank=B" when none is)
//   highlighted      highlighted [PATH...]: the items whose "button" is on
//   rect PATH        rect X Y W H: the control in the main window
//   picture FILE     paints the whole main window as it is into a PNG file
//   load FILE        loads the file through the page's preset manager:
//                    result N
//
// Exit status: 0 at the end of the input, 2 when the editor cannot start.
#include "editor/panels/PanelHarness.h"

#include <cstdio>
#include <iostream>
#include <string>

int main()
{
    PanelHarness::Bench bench;
    if (!bench.Start())
    {
        std::printf("error %s\n", bench.error.c_str());
        return 2;
    }
    std::string line;
    while (std::getline(std::cin, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string out = bench.Execute(line);
        std::fputs(out.c_str(), stdout);
        std::fflush(stdout);
    }
    bench.Stop();
    return 0;
}
